// The car's hit points: full at the start of the level, taken by crashes, given back by
// the heal booster; at 0 the level is lost, once: nothing that hits the wrecked car (or
// the car of a level already over) counts.
#pragma once
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"

class CarHealth : public engine::Behaviour {
 public:
  static constexpr float kLoseHitDamage = 60;       // a hit on a "lose" object, at any speed
  static constexpr float kHealFlashSeconds = 0.4f;  // real time

  float m_Max_Health = 0;
  float m_Current_Health = 0;  // never below 0 once a hit has been handled
  int Hits = 0;                // hits that cost hit points this level; none count once the level is over
  engine::Ref<engine::Image> Fill_Bar_Car_Health;  // fill = current / max
  engine::Ref<engine::Image> Root_Car_Health;      // shown briefly on a heal

  void Take_Damge_By_Veloc(float Velocity);
  void Take_Damge_Normal(float damge);
  void Heal(float _Amount);
  // `Percent` hit points (the maximum times Percent over the maximum).
  float Get_Health_By_Percent(float Percent) const;
  void Reset_Health();

 protected:
  void Start() override;

 private:
  void TakeDamage(float damage);
  void SetFill(float fill);
  engine::Coroutine HideRootLater();
};
