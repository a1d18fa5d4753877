/*
 * Runs a prize wheel from the button press to the payout. Both kinds of spin go through StartSpin,
 * which draws the segment first and then turns the wheel to it; after the turn and a short wait,
 * EndSpin frees the buttons and opens the pop-up. Claiming and doubling both end in Grant, which
 * pays by rewardedIndex and closes the pop-up. That field therefore has to keep its value from the
 * draw until the payout.
 */
#include "game/economy/lucky_spin.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/reflection.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/value_tweens.h"
#include "game/ads/ads_manager.h"
#include "game/ads/my_analytics.h"
#include "game/economy/economy_sounds.h"
#include "game/economy/game_data_base.h"
#include "game/ui/immortal_canvas.h"

using RewardIndex = LuckySpin::RewardIndex;
ENGINE_ENUM(RewardIndex, {"free_spin", RewardIndex::free_spin}, {"coin_1", RewardIndex::coin_1},
            {"time_booster", RewardIndex::time_booster}, {"coin_2", RewardIndex::coin_2},
            {"guard_booster", RewardIndex::guard_booster}, {"coin_3", RewardIndex::coin_3},
            {"heart_booster", RewardIndex::heart_booster}, {"coin_4", RewardIndex::coin_4},
            {"rewardCount", RewardIndex::rewardCount});

ENGINE_REFLECT(LuckySpin) {
  type.Base<engine::Behaviour>();
  type.Field("mainSpin", &LuckySpin::mainSpin)
      .Field("rewardRoot", &LuckySpin::rewardRoot)
      .Field("rewardImageObj", &LuckySpin::rewardImageObj)
      .Field("rewardAmountObj", &LuckySpin::rewardAmountObj)
      .Field("audioSource", &LuckySpin::audioSource)
      .Field("clip_Button_Click", &LuckySpin::clip_Button_Click)
      .Field("rewardImage", &LuckySpin::rewardImage)
      .Field("rewardAmount", &LuckySpin::rewardAmount)
      .Field("rewardedIndex", &LuckySpin::rewardedIndex)
      .Field("startSpin", &LuckySpin::startSpin)
      .Field("spinButtons", &LuckySpin::spinButtons)
      .Method("OnButtonCoinSpin", &LuckySpin::OnButtonCoinSpin)
      .Method("OnButtonFreeSpin", &LuckySpin::OnButtonFreeSpin)
      .Method("StartSpin", &LuckySpin::StartSpin)
      .Method("OnClaimReward", &LuckySpin::OnClaimReward)
      .Method("OnX2Reward", &LuckySpin::OnX2Reward)
      .Method("HideReward", &LuckySpin::HideReward);
}

namespace {
constexpr int kDrawnSegments = 7;  // a draw over [0, 7): the last coin segment never comes

// A list shorter than the wheel yields 0 instead of a read past its end; a negative index becomes
// a huge unsigned number and fails the same test.
int Entry(const std::vector<int>& amounts, RewardIndex index) {
  const auto i = static_cast<std::size_t>(index);
  return i < amounts.size() ? amounts[i] : 0;
}
}  // namespace

const char* LuckySpin::Name(RewardIndex index) {
  static const char* names[] = {"free_spin", "coin_1",        "time_booster", "coin_2",     "guard_booster",
                                "coin_3",    "heart_booster", "coin_4",       "rewardCount"};
  const int i = static_cast<int>(index);
  // The bound 8 is the last position of the names above, so the two have to change together when a
  // segment is added.
  return i >= 0 && i <= 8 ? names[i] : "rewardCount";
}

// With a rest angle of 22.5, segment 2 ends at 22.5 + 1440 + 90 = 1552.5 degrees, which looks the
// same as 112.5.
float LuckySpin::EndAngle(RewardIndex index) const {
  return startSpin + kSpinTurns + kSegmentDegrees * static_cast<float>(index);
}

// Both tweens have to be inactive before the spin is closed here. While either one runs, its own
// completion still leads to EndSpin, and the reward would be shown twice.
void LuckySpin::OnEnable() {
  // A turn stopped from outside while the wheel was away still pays what was paid for.
  if (spinning_ && !turn_.IsActive() && !resultWait_.IsActive()) EndSpin();
  // The opening turn and the show event belong to the first enabling only; later ones leave the
  // wheel where it stands.
  if (firstEnableDone_) return;
  firstEnableDone_ = true;
  if (mainSpin)
    turn_ = engine::tween::DOLocalRotate(*mainSpin, {0, 0, startSpin}, kShowSeconds,
                                         engine::tween::RotateMode::FastBeyond360);
  MyAnalytics::Instance()->LogEvent("lucky_spin_show");
}

void LuckySpin::PlayClick() {
  if (audioSource && clip_Button_Click) audioSource->PlayOneShot(clip_Button_Click);
}

void LuckySpin::SetSpinButtons(bool interactable) {
  for (const engine::Ref<engine::Button>& button : spinButtons)
    if (button) button->interactable = interactable;
}

void LuckySpin::StartSpin() {
  const auto a = static_cast<RewardIndex>(engine::Random::Range(0, kDrawnSegments));
  rewardedIndex = a;
  // Stops the opening turn if it is still running, so that two tweens do not set the wheel's
  // rotation at once.
  turn_.Kill();
  // Without a wheel there is no tween to wait for, so this path skips EndSpin and neither locks
  // the buttons nor sets spinning_.
  if (!mainSpin) {
    engine::Log::Error("LuckySpin: no mainSpin to turn; the reward shows at once");
    ShowReward(a);
    return;
  }
  SetSpinButtons(false);
  spinning_ = true;
  turn_ = engine::tween::DOLocalRotate(*mainSpin, {0, 0, EndAngle(a)}, kSpinSeconds,
                                       engine::tween::RotateMode::FastBeyond360);
  turn_.SetOwner(*this).OnComplete([this] {
    // The wait starts when the turn completes, so at normal game speed the pop-up comes 4 + 0.8 =
    // 4.8 seconds after the start.
    resultWait_ = engine::tween::DOVirtual::DelayedCall(
        kResultWaitSeconds, [this] { EndSpin(); }, true);
    resultWait_.SetOwner(*this);
  });
}

void LuckySpin::EndSpin() {
  // Cleared first, so that a later OnEnable does not take this spin for an unfinished one.
  spinning_ = false;
  // Sets the final angle outright, because a turn stopped early would leave the wheel away from
  // the segment being paid.
  if (mainSpin) mainSpin->localEulerAngles({0, 0, EndAngle(rewardedIndex)});
  SetSpinButtons(true);
  engine::Log::Info(std::string("reward = ") + Name(rewardedIndex));
  ShowReward(rewardedIndex);
  MyAnalytics::Instance()->LogEvent("lucky_spin_get_reward");
}

// Only displays the reward; the stocks and coins change in Grant, once the player takes it.
void LuckySpin::ShowReward(RewardIndex index) {
  economy_sounds::GetReward();
  if (rewardRoot) rewardRoot->SetActive(true);
  if (rewardAmountObj) rewardAmountObj->text = "+" + std::to_string(Entry(rewardAmount, index));
  const auto i = static_cast<std::size_t>(index);
  if (rewardImageObj && i < rewardImage.size()) rewardImageObj->sprite = rewardImage[i];
}

void LuckySpin::OnButtonCoinSpin() {
  PlayClick();
  // The comparison is strict: 6 coins buy a spin and leave 1, while exactly 5 are refused.
  if (GameDataBase::GetNumberCoin() > kSpinPrice) {
    StartSpin();
    GameDataBase::ChangeCoin(-kSpinPrice);
    MyAnalytics::Instance()->LogEvent("lucky_spin_start_spin_by_coin");
  } else {
    ImmortalCanvas::Instance()->ShowTextInfo("Insufficient Coins");
    economy_sounds::PurchaseRefused();
  }
  ImmortalCanvas::Instance()->UpdateCoinInfo();
}

void LuckySpin::OnButtonFreeSpin() {
  // The video's callback can come long after this call, so it holds a Ref and tests it instead of
  // relying on a bare this.
  const engine::Ref<LuckySpin> self(this);
  AdsManager::Instance()->ShowRewardedAds(
      [self] {
        if (!self) return;
        self->StartSpin();
        self->PlayClick();
        MyAnalytics::Instance()->LogEvent("lucky_spin_start_spin_by_ads");
      },
      "free_spin", GameDataBase::GetCurrentLevel());
}

void LuckySpin::OnX2Reward() {
  const engine::Ref<LuckySpin> self(this);
  AdsManager::Instance()->ShowRewardedAds(
      [self] {
        // Taken once meanwhile (the pop-up is gone): the reward is not paid again.
        if (self && self->rewardRoot && self->rewardRoot->activeSelf()) self->Grant(2);
      },
      "x2_spin_reward", GameDataBase::GetCurrentLevel());
}

// Pays before hiding the pop-up. The hidden pop-up then marks the reward as taken, which is what
// makes a late OnX2Reward callback pay nothing.
void LuckySpin::Grant(int multiply) {
  PlayClick();
  switch (rewardedIndex) {
    case RewardIndex::coin_1:
    case RewardIndex::coin_2:
    case RewardIndex::coin_3:
    case RewardIndex::coin_4: GameDataBase::ChangeCoin(multiply * Entry(rewardAmount, rewardedIndex)); break;
    // A booster segment gives one booster, or two when doubled, without reading rewardAmount; a
    // coin segment multiplies its entry, so 10 doubled pays 20.
    case RewardIndex::guard_booster: GameDataBase::ChangeBoosterShield(multiply); break;
    case RewardIndex::heart_booster: GameDataBase::ChangeBoosterHeal(multiply); break;
    case RewardIndex::time_booster: GameDataBase::ChangeBoosterTime(multiply); break;
    default: GameDataBase::ChangeBoosterX2Coin(multiply); break;  // segment 0, or no spin yet
  }
  ImmortalCanvas::Instance()->UpdateCoinInfo();
  HideReward();
}

// Called on its own, this gives the reward up: nothing is paid, and a doubling video that ends
// afterwards finds the pop-up inactive.
void LuckySpin::HideReward() {
  if (rewardRoot) rewardRoot->SetActive(false);
}
