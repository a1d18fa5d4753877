/*
 * Shows the overlay's panels, coin display, win burst and short text messages, on top of whichever
 * scene is loaded. It looks up the home screen, HUD and calendar on each use and skips those that
 * are absent. A message is a chain of tweens held in members, so that a new message can cancel
 * what is left of the last.
 */
#include "game/ui/immortal_canvas.h"
#include "game/ui/show.h"

#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/value_tweens.h"
#include "game/economy/daily_reward.h"
#include "game/economy/game_data_base.h"
#include "game/ui/ui_home.h"
#include "game/ui/ui_manager.h"

// ShowCoinInfo has two overloads; the cast registers the one without arguments.
ENGINE_REFLECT(ImmortalCanvas) {
  type.Base<engine::Behaviour>();
  type.Field("daily_Reward_Root", &ImmortalCanvas::daily_Reward_Root)
      .Field("daily_Reward_Panel", &ImmortalCanvas::daily_Reward_Panel)
      .Field("luckySpin", &ImmortalCanvas::luckySpin)
      .Field("overlay", &ImmortalCanvas::overlay)
      .Field("coin_Info", &ImmortalCanvas::coin_Info)
      .Field("coinText", &ImmortalCanvas::coinText)
      .Field("particle_Win", &ImmortalCanvas::particle_Win)
      .Field("textInfo", &ImmortalCanvas::textInfo)
      .Method("ShowDailyReward", &ImmortalCanvas::ShowDailyReward)
      .Method("ShowLuckySpin", &ImmortalCanvas::ShowLuckySpin)
      .Method("HideLuckySpin", &ImmortalCanvas::HideLuckySpin)
      .Method("ShowParticleWinUI", &ImmortalCanvas::ShowParticleWinUI)
      .Method("UpdateCoinInfo", &ImmortalCanvas::UpdateCoinInfo)
      .Method("ShowCoinInfo", static_cast<void (ImmortalCanvas::*)()>(&ImmortalCanvas::ShowCoinInfo))
      .Method("HideCoinInfo", &ImmortalCanvas::HideCoinInfo);
}

namespace {

constexpr float kPopSeconds = 0.5f;    // fade-in and growth
constexpr float kRiseSeconds = 1.0f;   // the way up
constexpr float kStandSeconds = 0.5f;  // after the growth, before the fade-out
constexpr float kFadeSeconds = 0.5f;

// Only the alpha changes and the colour's other channels stay. The tween holds a reference to the
// text, which must outlive it.
engine::tween::Tween FadeText(engine::Text& text, float alpha, float seconds) {
  return engine::tween::DOFade(
      text, [&text] { return text.color.a; }, [&text](float a) { text.color.a = a; }, alpha, seconds);
}
}  // namespace

void ImmortalCanvas::OnEnable() {
  // Later enables return here, so they do not shrink a message that is already showing.
  if (firstEnableDone_) return;
  firstEnableDone_ = true;
  // Invisible until the first message.
  if (textInfo) textInfo->transform().localScale(engine::Vector3(0));
}

void ImmortalCanvas::ShowDailyReward() {
  // Drawn afresh: a day may have opened while the calendar was hidden.
  if (DailyReward* calendar = DailyReward::INSTANCE.get()) calendar->UpdateDailyReward();
  Show(daily_Reward_Root, true);
  Show(daily_Reward_Panel, true);
}

void ImmortalCanvas::ShowLuckySpin() {
  // Refreshed before the panel opens, so the balance is current when it appears.
  UpdateCoinInfo();
  Show(luckySpin, true);
  Show(overlay, true);
  ShowCoinInfo();
}

void ImmortalCanvas::HideLuckySpin() {
  Show(luckySpin, false);
  Show(overlay, false);
  // The HUD and the home screen are each asked only if present, so closing the wheel brings back
  // the panel of the scene it was opened over.
  if (UIManager* hud = UIManager::INSTANCE.get()) hud->ShowPanelWin();
  if (UIHome* home = UIHome::INSTANCE.get()) {
    home->ShowPanelHome();  // the home screen keeps the coin display
    return;
  }
  HideCoinInfo();
}

void ImmortalCanvas::ShowParticleWinUI() {
  if (!particle_Win) return;
  engine::GameObject& particles = particle_Win->gameObject();
  // The burst goes off just in front of whichever camera shows the scene now: the
  // overlay outlives the scene it was built with.
  if (const engine::Camera* camera = engine::Camera::main()) {
    const engine::Transform& eye = camera->transform();
    // The burst sits kParticleDistance ahead of the eye and 1.5 units below its line of sight,
    // turned to match the camera. Without a main camera it stays where it last was.
    particles.transform().position(eye.position() + eye.forward() * kParticleDistance - eye.up() * 1.5f);
    particles.transform().rotation(eye.rotation());
  }
  // Off and then on, so a burst that is still active from an earlier win is activated again. This
  // comes after the move, so it starts in the new place.
  particles.SetActive(false);
  particles.SetActive(true);
}

// Switches the parent of the coin text, whereas the overload without arguments switches coin_Info.
void ImmortalCanvas::ShowCoinInfo(bool show) {
  if (!coinText) return;
  if (engine::Transform* display = coinText->transform().parent()) display->gameObject().SetActive(show);
}

void ImmortalCanvas::UpdateCoinInfo() {
  if (coinText) coinText->text = std::to_string(GameDataBase::GetNumberCoin());
}

void ImmortalCanvas::ShowCoinInfo() { Show(coin_Info, true); }
void ImmortalCanvas::HideCoinInfo() { Show(coin_Info, false); }

// Puts the text back to opaque white at its starting height and scale. Only y is reset; x and z
// keep the scene's layout.
void ImmortalCanvas::ResetTextInfo() {
  if (!textInfo) return;
  textInfo->color = engine::Color{1, 1, 1, 1};
  engine::Transform& t = textInfo->transform();
  engine::Vector3 p = t.localPosition();
  p.y = kTextStartY;
  t.localPosition(p);
  t.localScale(engine::Vector3(kTextStartScale));
}

void ImmortalCanvas::ShowTextInfo(const std::string& info) {
  if (!textInfo) return;
  ResetTextInfo();
  for (engine::tween::Tween* tween :
       {&textInfoTween1, &textInfoTween2, &textInfoTween3, &textInfoTween4, &textInfoWait_})
    tween->Kill();
  engine::Text& text = *textInfo;
  engine::Transform& t = text.transform();
  text.text = info;
  // Each tween is kept in its own member so the loop above can kill it when the next message
  // arrives.
  textInfoTween1 = FadeText(text, 1, kPopSeconds);
  // OutBack overshoots full size slightly before settling, which gives the pop.
  textInfoTween2 = engine::tween::DOScale(t, 1.0f, kPopSeconds).SetEase(engine::tween::Ease::OutBack);
  // The wait is created only when the growth ends, so killing the growth also prevents the wait
  // and the fade-out. At normal time scale the growth ends at 0.5 s, the wait at 1.0 s and the
  // fade at 1.5 s.
  textInfoTween2.SetOwner(*this).OnComplete([this] {
    textInfoWait_ = engine::tween::DOVirtual::DelayedCall(
        kStandSeconds,
        [this] {
          // Checked again because the text may have gone during the wait.
          if (textInfo) textInfoTween4 = FadeText(*textInfo, 0, kFadeSeconds);
        },
        true);
    textInfoWait_.SetOwner(*this);
  });
  // Runs beside the growth and the wait: the 1.0 s rise ends about when the fade-out begins.
  textInfoTween3 = engine::tween::DOLocalMoveY(t, kTextEndY, kRiseSeconds);
}
