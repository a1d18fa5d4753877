/*
 * Keeps the car's hit points between 0 and a maximum that Start takes from the saved car's
 * catalogue entry. Both public damage calls end in TakeDamage, which announces the wreck through
 * SceneEvents; it and the healing and reset calls pass the new fraction to SetFill for the bar.
 */
#include "game/vehicle/car_health.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "game/economy/car_data.h"
#include "game/economy/game_data_base.h"
#include "game/base/level_events.h"
#include "game/base/level_state.h"
#include "game/base/scene_events.h"

ENGINE_REFLECT(CarHealth) {
  type.Base<engine::Behaviour>();
  type.Field("m_Max_Health", &CarHealth::m_Max_Health)
      .Field("m_Current_Health", &CarHealth::m_Current_Health)
      .Field("Fill_Bar_Car_Health", &CarHealth::Fill_Bar_Car_Health)
      .Field("Root_Car_Health", &CarHealth::Root_Car_Health)
      .Method("Take_Damge_By_Veloc", &CarHealth::Take_Damge_By_Veloc)
      .Method("Take_Damge_Normal", &CarHealth::Take_Damge_Normal)
      .Method("Heal", &CarHealth::Heal)
      .Method("Reset_Health", &CarHealth::Reset_Health);
}

namespace {
// No hit counts once the level is over.
bool Over() {
  // Without a level nothing counts as over, so hits still cost hit points.
  const LevelState* level = LevelState::Current();
  return level && level->over;
}
}  // namespace

void CarHealth::Start() {
  float hp = 200;  // designer mode
  const LevelState* level = LevelState::Current();
  // A scene without a level also takes the catalogue's rating; 200 is for designer mode alone.
  if (!level || !level->designerMode) {
    const int id = GetSavedInt(CarData::Keys::CURRENT_ID_CAR_KEY, 0);
    const CarData* car = GameDataBase::INSTANCE ? GameDataBase::INSTANCE->GetCarDataByIndex(id) : nullptr;
    // Without a catalogue entry the car keeps the first car's rating.
    hp = car ? car->HP() : GameDataBase::hp_CAR_1;
    if (!car) engine::Log::Error("CarHealth: no catalogue entry for car " + std::to_string(id));
  }
  m_Max_Health = m_Current_Health = hp;
}

void CarHealth::Take_Damge_By_Veloc(float /*Velocity*/) { TakeDamage(kLoseHitDamage); }

void CarHealth::Take_Damge_Normal(float damge) { TakeDamage(damge); }

void CarHealth::TakeDamage(float damage) {
  // The test for hit points already at 0 makes CarWrecked go out once per wreck, and it also drops
  // hits that arrive before Start has filled them. From 200, hits of 60 leave 140, 80 and 20, and
  // the fourth wrecks the car.
  if (damage <= 0 || m_Current_Health <= 0 || Over()) return;
  ++Hits;
  m_Current_Health -= damage;
  SetFill(m_Max_Health > 0 ? m_Current_Health / m_Max_Health : 0);
  if (m_Current_Health <= 0) {
    m_Current_Health = 0;
    SceneEvents::Publish(CarWrecked{});
  }
}

void CarHealth::Heal(float _Amount) {
  if (Root_Car_Health) {
    Root_Car_Health->gameObject().SetActive(true);
    StartCoroutine(HideRootLater());
  }
  // Healing stops at the maximum: at 180 of 200, an amount of 50 gives 200.
  m_Current_Health = std::min(m_Max_Health, m_Current_Health + _Amount);
  SetFill(m_Max_Health > 0 ? m_Current_Health / m_Max_Health : 0);
}

engine::Coroutine CarHealth::HideRootLater() {
  // Waits in real time, so a slowed or paused game clock does not keep the image up; the reference
  // is tested again because the image may be gone by then.
  co_await engine::WaitForSecondsRealtime(kHealFlashSeconds);
  if (Root_Car_Health) Root_Car_Health->gameObject().SetActive(false);
}

float CarHealth::Get_Health_By_Percent(float Percent) const { return Percent; }

void CarHealth::Reset_Health() {
  m_Current_Health = m_Max_Health;
  SetFill(1);
}

void CarHealth::SetFill(float fill) {
  if (Fill_Bar_Car_Health) Fill_Bar_Car_Health->fillAmount = fill;
}
