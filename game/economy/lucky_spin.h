// The lucky spin wheel on the overlay canvas: eight segments, a spin for 5 coins or a
// rewarded video, four seconds of turning to a segment drawn at random, and a pop-up
// whose reward is taken once or, after another video, doubled. Nothing is saved.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class LuckySpin : public engine::Behaviour {
 public:
  // The segments in wheel order, 45 degrees apart; rewardCount is also "no spin yet".
  enum class RewardIndex : int {
    free_spin = 0,
    coin_1 = 1,
    time_booster = 2,
    coin_2 = 3,
    guard_booster = 4,
    coin_3 = 5,
    heart_booster = 6,
    coin_4 = 7,
    rewardCount = 8,
  };

  static constexpr int kSpinPrice = 5;          // a coin spin needs more than this
  static constexpr float kSegmentDegrees = 45;  // 360 / 8
  static constexpr float kSpinTurns = 1440;     // four whole turns before the segment
  static constexpr float kSpinSeconds = 4;
  static constexpr float kShowSeconds = 1;  // the first turn to the rest angle
  // Real seconds the stopped wheel is seen, its segment under the pointer, before the
  // reward's pop-up covers it.
  static constexpr float kResultWaitSeconds = 0.8f;

  engine::Ref<engine::Transform> mainSpin;  // turns about its z axis
  engine::Ref<engine::GameObject> rewardRoot;
  engine::Ref<engine::Image> rewardImageObj;
  engine::Ref<engine::Text> rewardAmountObj;
  engine::Ref<engine::AudioSource> audioSource;
  engine::AudioClipPtr clip_Button_Click;
  std::vector<std::string> rewardImage;  // per segment
  std::vector<int> rewardAmount;         // per segment; the coins of the coin segments
  RewardIndex rewardedIndex = RewardIndex::rewardCount;
  float startSpin = 22.5f;  // rest angle in degrees
  // Made non-interactable while the wheel turns, so that a turning wheel is not paid
  // for twice.
  std::vector<engine::Ref<engine::Button>> spinButtons;

  void OnButtonCoinSpin();
  void OnButtonFreeSpin();
  // Draws a segment (0 to 6: the last coin segment never comes up) and turns to it.
  void StartSpin();
  void ShowReward(RewardIndex index);
  void OnClaimReward() { Grant(1); }
  void OnX2Reward();
  void HideReward();

  // The angle a spin on `index` ends at.
  float EndAngle(RewardIndex index) const;
  static const char* Name(RewardIndex index);

 protected:
  void OnEnable() override;

 private:
  void Grant(int multiply);
  void PlayClick();
  void SetSpinButtons(bool interactable);
  // The end of a spin: the wheel at its segment, the buttons back, the reward shown.
  void EndSpin();

  engine::tween::Tween turn_;
  engine::tween::Tween resultWait_;  // the stopped wheel, seen before the pop-up
  bool spinning_ = false;            // a spin started and its reward not shown yet
  bool firstEnableDone_ = false;
};
