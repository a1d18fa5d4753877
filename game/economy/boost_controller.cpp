/*
 * Spends and earns boosters for the HUD. Press either asks for a video or applies one booster with
 * Use and takes it off the store; AskVideo ends in the same Use when its reward callback runs.
 * Both then redraw the buttons from the store, which holds the only count. Update works apart from
 * this and shows the time left of the running skills.
 */
#include "game/economy/boost_controller.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager.h"
#include "game/ads/my_analytics.h"
#include "game/economy/game_data_base.h"
#include "game/quest/system_quest.h"

ENGINE_REFLECT(BoostController) {
  type.Base<engine::Behaviour>();
  type.Field("Car_Health_Ref", &BoostController::Car_Health_Ref)
      .Field("Car_Skill", &BoostController::Car_Skill)
      .Field("boostHealthNumber", &BoostController::boostHealthNumber)
      .Field("boostShieldNumber", &BoostController::boostShieldNumber)
      .Field("boostTimeNumber", &BoostController::boostTimeNumber)
      .Field("boostX2CoinNumber", &BoostController::boostX2CoinNumber)
      .Field("boostHealthAds", &BoostController::boostHealthAds)
      .Field("boostShieldAds", &BoostController::boostShieldAds)
      .Field("boostTimeAds", &BoostController::boostTimeAds)
      .Field("boostX2CoinAds", &BoostController::boostX2CoinAds)
      .Field("shieldOverlay", &BoostController::shieldOverlay)
      .Field("coinX2Overlay", &BoostController::coinX2Overlay)
      .Method("UpdateBoosterStatus", &BoostController::UpdateBoosterStatus)
      .Method("Boost_Health", &BoostController::Boost_Health)
      .Method("Boost_Shield", &BoostController::Boost_Shield)
      .Method("Boost_TimeClock", &BoostController::Boost_TimeClock)
      .Method("Boost_X2Coin", &BoostController::Boost_X2Coin)
      .Method("OnHealAds", &BoostController::OnHealAds)
      .Method("OnShieldAds", &BoostController::OnShieldAds)
      .Method("OnTimeAds", &BoostController::OnTimeAds)
      .Method("OnX2CoinAds", &BoostController::OnX2CoinAds);
}

namespace {
using Kind = BoostController::Kind;
constexpr Kind kKinds[] = {Kind::heal, Kind::shield, Kind::time, Kind::x2Coin};

struct KindInfo {
  const char* placement;  // of the rewarded video
  const char* useEvent;   // analytics
};
// The kind's number picks the row, so the rows must match the values of the enumerators. NumberOf
// and MarkerOf index their tables the same way: a new kind needs an entry in all three and in
// kKinds.
const KindInfo& Info(Kind kind) {
  static const KindInfo info[] = {{"free_heal_booster", "use_heal_booster"},
                                  {"free_shield_booster", "use_shield_booster"},
                                  {"free_time_booster", "use_time_booster"},
                                  {"free_x2coin_booster", "use_x2coin_booster"}};
  return info[static_cast<int>(kind)];
}

void Show(engine::GameObject* object, bool on) {
  if (object) object->SetActive(on);
}
}  // namespace

int BoostController::Stock(Kind kind) { return GameDataBase::GetNumberOfBooster(kind); }

void BoostController::ChangeStock(Kind kind, int by) { GameDataBase::ChangeBooster(kind, by); }

engine::Ref<engine::GameObject>& BoostController::NumberOf(Kind kind) {
  engine::Ref<engine::GameObject>* numbers[] = {&boostHealthNumber, &boostShieldNumber, &boostTimeNumber,
                                                &boostX2CoinNumber};
  return *numbers[static_cast<int>(kind)];
}

engine::Ref<engine::GameObject>& BoostController::MarkerOf(Kind kind) {
  engine::Ref<engine::GameObject>* markers[] = {&boostHealthAds, &boostShieldAds, &boostTimeAds, &boostX2CoinAds};
  return *markers[static_cast<int>(kind)];
}

void BoostController::OnEnable() {
  // Only the first enabling draws the buttons; later, a stock changed elsewhere shows only once
  // UpdateBoosterStatus is called.
  if (firstEnableDone_) return;
  firstEnableDone_ = true;
  UpdateBoosterStatus();
}

void BoostController::UpdateBoosterStatus() {
  for (Kind kind : kKinds) {
    const int n = Stock(kind);
    engine::GameObject* number = NumberOf(kind).get();
    // Hiding the label's parent hides the number with it. A stock of 3 shows the badge with "3"
    // and no marker; at 0 the badge goes, the label keeps its old text and the marker comes on.
    engine::Transform* badge = number ? number->transform().parent() : nullptr;
    Show(badge ? &badge->gameObject() : nullptr, n > 0);
    if (n > 0 && number)
      if (engine::Text* label = number->GetComponent<engine::Text>()) label->text = std::to_string(n);
    Show(MarkerOf(kind).get(), n <= 0);
  }
}

void BoostController::Press(Kind kind) {
  const engine::Ref<engine::GameObject>& marker = MarkerOf(kind);
  // The marker on screen decides, not a fresh read of the stock, so a press does what the button
  // shows.
  if (marker && marker->activeSelf()) {
    AskVideo(kind);
  } else if (Use(kind)) {
    // Taken off only after Use has succeeded, so a booster without a target costs nothing.
    ChangeStock(kind, -1);
    MyAnalytics::Instance()->LogEvent(Info(kind).useEvent);
  }
  UpdateBoosterStatus();
}

bool BoostController::Use(Kind kind) {
  switch (kind) {
    case Kind::heal: {
      if (!Car_Health_Ref) break;
      const float amount = Car_Health_Ref->Get_Health_By_Percent(kHealPoints);
      engine::Log::Info(std::to_string(amount));
      Car_Health_Ref->Heal(amount);
      return true;
    }
    case Kind::shield:
      if (!Car_Skill) break;
      Car_Skill->Use_Shield();
      return true;
    // This kind needs no scene reference and so never reaches the error below; a value of 40
    // becomes 55.
    case Kind::time: SystemQuest::INSTANCE()->Time_Current_To_Finish += kExtraSeconds; return true;
    case Kind::x2Coin:
      if (!Car_Skill) break;
      Car_Skill->Use_X2Coin();
      return true;
  }
  // The booster stays in the stock: nothing could use it.
  engine::Log::Error(std::string("BoostController: no ") + (kind == Kind::heal ? "Car_Health_Ref" : "Car_Skill") +
                     " to use the booster on");
  return false;
}

void BoostController::AskVideo(Kind kind) {
  // The controller may be gone when the video ends, so the callback tests this reference first.
  // ChangeStock is static and can still credit the booster to the store without it.
  const engine::Ref<BoostController> self(this);
  // The video's booster acts at once; one that nothing can use goes into the stock.
  AdsManager::Instance()->ShowRewardedAds(
      [self, kind] {
        if (self && self->Use(kind)) {
          MyAnalytics::Instance()->LogEvent(Info(kind).useEvent);
        } else {
          ChangeStock(kind, 1);
        }
        if (self) self->UpdateBoosterStatus();
      },
      Info(kind).placement, GameDataBase::GetCurrentLevel());
}

void BoostController::Update() {
  const CarSkill* skill = CarSkill::Instance();
  // The condition covers both tests, so a missing CarSkill and an inactive skill alike give a full
  // overlay.
  if (shieldOverlay) shieldOverlay->fillAmount = skill && skill->IS_HAVE_SHIELD ? skill->GetShieldPercent() : 1;
  if (coinX2Overlay) coinX2Overlay->fillAmount = skill && skill->IS_X2_COIN ? skill->GetCoinX2Percent() : 1;
}
