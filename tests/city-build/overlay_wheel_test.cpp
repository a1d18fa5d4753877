// The built wheel: a spin stops with the drawn segment under the pointer and its pop-up
// shows that segment's reward; the close button hands back to the screen under it, the
// win panel in the gameplay scene or the home panel on the home screen.
#include <algorithm>

#include "engine/core/prefs.h"
#include "engine/tween/tween.h"
#include "game/economy/game_data_base.h"
#include "game/economy/lucky_spin.h"
#include "game/ui/ui_home.h"
#include "game/ui/ui_manager.h"
#include "overlay_fixture.h"

namespace city_testing {
namespace {

class OverlayWheelTest : public OverlayTest {
 protected:
  // The segment whose icon stands highest on the screen: the one under the pointer.
  int SegmentUnderThePointer() const {
    int best = -1;
    float top = -1e9f;
    for (int a = 0; a < 8; ++a) {
      const float y = Part("Segment_" + std::to_string(a)).transform().Find("Icon")->position().y;
      if (y > top) top = y, best = a;
    }
    return best;
  }
};

TEST_F(OverlayWheelTest, ASpinStopsWithTheDrawnSegmentUnderThePointer) {
  GameDataBase::ChangeCoin(100);
  canvas->ShowLuckySpin();
  Wait(1.1f);  // the first showing turns the wheel to its rest angle
  LuckySpin& spin = Part<LuckySpin>("Lucky_Spin");
  EXPECT_EQ(SegmentUnderThePointer(), 0);
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    Press("Button_Coin_Spin");
    EXPECT_FALSE(Part<engine::Button>("Button_Free_Spin").IsInteractable()) << "blocked while turning";
    Wait(4.1f + LuckySpin::kResultWaitSeconds);
    ASSERT_TRUE(Shown("Reward_Popup"));
    const int a = static_cast<int>(spin.rewardedIndex);
    EXPECT_EQ(SegmentUnderThePointer(), a);
    EXPECT_EQ(Part<engine::Text>("Reward_Amount").text, "+" + std::to_string(spin.rewardAmount[a]));
    EXPECT_EQ(Part<engine::Image>("Reward_Image").sprite, spin.rewardImage[a]);
    const int coins = GameDataBase::GetNumberCoin();
    Press("Button_Claim_Spin_Reward");
    EXPECT_FALSE(Shown("Reward_Popup"));
    const bool coinSegment = a % 2 == 1;
    EXPECT_EQ(GameDataBase::GetNumberCoin(), coins + (coinSegment ? spin.rewardAmount[a] : 0));
    EXPECT_EQ(Part<engine::Text>("coinText").text, std::to_string(GameDataBase::GetNumberCoin()));
  }
}

// A paid spin, the wheel closed while it turns, then the next level: the turn goes on
// through the load, its reward waits in the pop-up and the wheel spins again.
TEST_F(OverlayWheelTest, APaidSpinSurvivesClosingTheWheelAndTheNextLevel) {
  GameDataBase::ChangeCoin(100);
  UIManager::INSTANCE->DisablePanelWinNoGraphic();
  canvas->ShowLuckySpin();
  Wait(1.1f);
  Press("Button_Coin_Spin");
  Wait(1);
  Press("Button_Hide_Lucky_Spin");
  UIManager::INSTANCE->Button_Next_Level();
  engine::Runtime::Step(0.02f);
  ASSERT_EQ(GameDataBase::GetCurrentLevel(), 2);
  Wait(3.2f + LuckySpin::kResultWaitSeconds);
  EXPECT_EQ(GameDataBase::GetNumberCoin(), 95);

  canvas->ShowLuckySpin();
  ASSERT_TRUE(Shown("Reward_Popup")) << "the paid spin's reward";
  LuckySpin& spin = Part<LuckySpin>("Lucky_Spin");
  const int a = static_cast<int>(spin.rewardedIndex);
  EXPECT_EQ(SegmentUnderThePointer(), a);
  Press("Button_Claim_Spin_Reward");
  EXPECT_EQ(GameDataBase::GetNumberCoin(), 95 + (a % 2 == 1 ? spin.rewardAmount[a] : 0));
  Press("Button_Coin_Spin");
}

// Whatever stops a turn while the wheel is closed, reopening it shows the paid reward
// with the wheel on its segment, and the spin buttons work again.
TEST_F(OverlayWheelTest, ATurnStoppedFromOutsideStillPaysOut) {
  GameDataBase::ChangeCoin(100);
  canvas->ShowLuckySpin();
  Wait(1.1f);
  Press("Button_Coin_Spin");
  Wait(1);
  Press("Button_Hide_Lucky_Spin");
  engine::tween::Clear();
  Wait(4);
  canvas->ShowLuckySpin();
  ASSERT_TRUE(Shown("Reward_Popup"));
  EXPECT_EQ(SegmentUnderThePointer(), static_cast<int>(Part<LuckySpin>("Lucky_Spin").rewardedIndex));
  Press("Button_Claim_Spin_Reward");
  Press("Button_Coin_Spin");
}

TEST_F(OverlayWheelTest, ClosingTheWheelHandsBackToTheScreenUnderIt) {
  struct Case {
    const char* screen;
    bool home;
  } cases[] = {{"gameplay", false}, {"home", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    Fresh();
    LoadGamePlay(1);
    engine::Runtime::Step(0.02f);
    canvas = ImmortalCanvas::Instance();
    engine::GameObject* homePanel = nullptr;
    if (c.home) {
      // A home screen of one panel replaces the gameplay scene; the overlay stays.
      engine::SceneManager::AddToBuild({"Home", "", [&homePanel](engine::Scene&) {
                                          homePanel = &engine::GameObject::Create("Panel_Home");
                                          homePanel->SetActive(false);
                                          engine::GameObject& home = engine::GameObject::Create("UIHome");
                                          home.AddComponent<UIHome>().Panel_Home =
                                              engine::Ref<engine::GameObject>(homePanel);
                                        }});
      engine::SceneManager::LoadSceneNow("Home");
      engine::Runtime::Step(0.02f);
      ASSERT_EQ(ImmortalCanvas::Instance(), canvas);
      ASSERT_FALSE(UIManager::INSTANCE) << "the gameplay HUD went with its scene";
    } else {
      UIManager::INSTANCE->DisablePanelWinNoGraphic();
    }
    canvas->ShowLuckySpin();
    ASSERT_TRUE(Shown("Coin_Info"));

    Press("Button_Hide_Lucky_Spin");

    EXPECT_FALSE(Shown("Lucky_Spin"));
    EXPECT_FALSE(Shown("Overlay"));
    EXPECT_EQ(Shown("Coin_Info"), c.home) << "the home screen keeps the coin display";
    if (c.home) {
      EXPECT_TRUE(homePanel->activeSelf());
    } else {
      EXPECT_TRUE(UIManager::INSTANCE->panel_Win->activeSelf());
      EXPECT_TRUE(UIManager::INSTANCE->panel_Win_Canvas_Group->interactable);
    }
  }
}

}  // namespace
}  // namespace city_testing
