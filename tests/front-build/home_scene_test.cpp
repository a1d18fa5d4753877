// The built home screen played from its scene file: the showroom starts on the car in
// use, the arrows browse and stop at the ends, cars are bought with coins or unlocked by
// a video, the shop opens bound to its behaviour, and the play button loads the gameplay
// scene behind the loading bar, from which the home buttons come back. Buttons are
// pressed with the injected mouse, so a press reaches only what is on top.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/engine_test_fixture.h"
#include "support/data_dir.h"
#include "support/scene_search.h"
#include "support/scoped_setting.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/ads_manager.h"
#include "game/economy/game_data_base.h"
#include "game/economy/shop_ui.h"
#include "game/ui/audio_home.h"
#include "game/ui/immortal_canvas.h"
#include "game/ui/showroom_camera.h"
#include "game/ui/turntable.h"
#include "game/ui/ui_home.h"
#include "game/ui/ui_manager.h"

namespace {

using engine::GameObject;

// Length of one simulated frame in seconds; waits are counted in these frames, not in real time.
constexpr float kFrame = 1.0f / 30;

// Fixture that plays the built scenes without a window. A test calls Open, then alternates Click
// and Run and reads the result from the game's own singletons, the named objects, the store and
// the record of started clips. Coins or settings that the screen should see from its start have to
// be in place before Open.
class HomeScene : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    OpenStore();
  }
  // A clean runtime on the same store, as after the game is closed and opened again.
  void Restart() {
    // The reset comes first, so that the store and the build list are set up on the new runtime.
    // The data folder belongs to the fixture and keeps its contents.
    engine::Runtime::Reset();
    OpenStore();
  }
  void OpenStore() {
    engine::Assets::root(ERRAND_ASSETS_DIR);
    engine::Prefs::Open(dataDir.path() / "prefs.sqlite3");
    // Emptied first because Restart comes through here again, and the two scenes are then listed
    // afresh.
    engine::SceneManager::ClearBuild();
    for (const char* name : {"Home", "GamePlay"})
      engine::SceneManager::AddToBuild({name, std::string(FRONT_SCENES_DIR) + "/" + name + ".json", {}});
  }

  // Loads the home screen and waits until the showroom has started and the car is down.
  void Open() {
    engine::SceneManager::LoadSceneNow("Home");
    Run(1.5f);
    home = UIHome::INSTANCE.get();
    ASSERT_NE(home, nullptr);
  }
  static void Run(float seconds) {
    // The small margin absorbs rounding in the summed time. For 1.5 seconds 45 frames are due; if
    // the sum stood a hair below 1.5 after them, a plain comparison would run a 46th.
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) engine::Runtime::Step(kFrame);
  }

  static GameObject* Named(const std::string& name) { return engine::testing::FindPlayed(name); }
  static bool Shown(const std::string& name) { return engine::testing::ShownPlayed(name); }
  // Gives null both when no such object is found and when it has no button.
  static engine::Button* ButtonOf(const std::string& name) {
    GameObject* go = Named(name);
    return go ? go->GetComponent<engine::Button>() : nullptr;
  }

  // A mouse click in the middle of the named element, as a player's tap.
  void Click(const std::string& name) {
    engine::Runtime::Step(kFrame);  // lays out what opened in the last frame
    GameObject* go = Named(name);
    // A failed assertion here leaves only Click; the calling test goes on with its next line.
    ASSERT_NE(go, nullptr) << name;
    ASSERT_TRUE(go->activeInHierarchy()) << name << " is not on the screen";
    engine::Vector3 corners[4];
    go->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    // Corners 0 and 2 lie diagonally opposite, so their average is the centre.
    const engine::Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    engine::Input::SimulateMousePosition(centre);
    // The move, the press and the release each get a frame of their own, so the interface sees
    // them one after another. With the layout frame above, a click takes four frames, about 0.13
    // seconds of game time.
    engine::Runtime::Step(kFrame);
    engine::Input::SimulateMouseButton(0, true);
    engine::Runtime::Step(kFrame);
    engine::Input::SimulateMouseButton(0, false);
    engine::Runtime::Step(kFrame);
  }

  // How many times the clip was started since the last ClearPlayed.
  static int Played(const std::string& clip) {
    int n = 0;
    for (const engine::PlayRecord& r : engine::Audio::played()) n += r.clip == clip ? 1 : 0;
    return n;
  }
  static int Coins() { return GameDataBase::GetNumberCoin(); }
  // Falls back to 0, the free car, while nothing has been stored.
  static int CarInUse() { return GetSavedInt("current_id_car", 0); }
  // Ids count from 0 and object names from 1, so id 2 is Car_3. The object must exist, as the
  // result of the search is used unchecked.
  static engine::Transform* Model(int id) { return &Named("Car_" + std::to_string(id + 1))->transform(); }
  // The camera's place in the row and what the panel offers for the car shown there.
  static std::string Offer() {
    // Returns the first of the four that is shown, so the order decides if more than one is up.
    for (const char* name : {"GO_Selected", "Button_Select_Car", "Button_Buy_Car_By_Coin", "Button_Buy_Car_By_Video"})
      if (Shown(name)) return name;
    return "nothing";
  }
  // Browses with the right arrow until the camera shows position `index`.
  void BrowseTo(int index) {
    // Only goes right, and does nothing if the camera is already there or further on. The index
    // may be at most 4, because the arrow is disabled at that place and the loop would wait for a
    // move that can't come.
    while (CameraSelectCar::INSTANCE()->INDEX < index) {
      Click("Button_Arrow_Right");
      // Long enough for the camera to arrive and then for the car to drop onto the turntable.
      Run(1.2f);
    }
  }

  engine::testing::TempDataDir dataDir;  // the store, the ad stand-in's records, the telemetry queue
  // Set by Open and good only while that home scene lives; after a scene change or a Restart it
  // must be fetched again.
  UIHome* home = nullptr;
};

TEST_F(HomeScene, AFirstStartShowsTheFreeCarInUseOnTheTurntable) {
  Open();
  EXPECT_EQ(home->levelText->text, "Level 1");
  EXPECT_TRUE(Shown("Coin_Info"));
  EXPECT_EQ(CameraSelectCar::INSTANCE()->INDEX, 0);
  EXPECT_EQ(Offer(), "GO_Selected");
  EXPECT_EQ(home->Text_Car_Speed->text, "60");
  EXPECT_EQ(home->Text_Car_HP->text, "200");
  // The bars are filled by scaling in x: speed 60 gives 0.6 and 200 HP gives 0.4.
  EXPECT_FLOAT_EQ(home->Image_Fill_Speed_Car->transform().localScale().x, 0.6f);
  EXPECT_FLOAT_EQ(home->Image_Fill_HP_Car->transform().localScale().x, 0.4f);
  EXPECT_FALSE(ButtonOf("Button_Arrow_Left")->IsInteractable());
  EXPECT_TRUE(ButtonOf("Button_Arrow_Right")->IsInteractable());

  CarSelectedHelper* turntable = CarSelectedHelper::INSTANCE();
  ASSERT_EQ(turntable->Transform_Car_Selected.get(), Model(0));
  const engine::Quaternion before = Model(0)->rotation();
  Run(0.5f);
  // The angle between the two poses is in radians, so the car must have turned by about 3 degrees
  // in the half second. Taking the relative rotation makes the test independent of the axis.
  EXPECT_GT(glm::angle(before * glm::inverse(Model(0)->rotation())), 0.05f) << "the car on the turntable spins";
}

TEST_F(HomeScene, TheArrowsBrowseTheRowAndStopAtItsEnds) {
  Open();
  // One press of an arrow and what must be seen after it. The steps follow on from each other: up
  // to the last place, 4, then one back.
  struct Step {
    const char* arrow;
    int index;
    const char* offer;
    const char* speed;
  } steps[] = {{"Button_Arrow_Right", 1, "Button_Buy_Car_By_Coin", "70"},
               {"Button_Arrow_Right", 2, "Button_Buy_Car_By_Video", "70"},
               {"Button_Arrow_Right", 3, "Button_Buy_Car_By_Coin", "60"},
               {"Button_Arrow_Right", 4, "Button_Buy_Car_By_Coin", "100"},
               {"Button_Arrow_Left", 3, "Button_Buy_Car_By_Coin", "60"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.index);
    // Cleared for each step, so the count below is of this click alone.
    engine::Audio::ClearPlayed();
    Click(s.arrow);
    EXPECT_EQ(Played("arrow_click"), 1);
    // The wait is split in two because the panel is drawn on the camera's arrival, while the car
    // follows later and is checked after the second part.
    Run(0.6f);
    EXPECT_EQ(CameraSelectCar::INSTANCE()->INDEX, s.index);
    EXPECT_EQ(Offer(), s.offer) << "drawn when the camera has arrived";
    EXPECT_EQ(home->Text_Car_Speed->text, s.speed);
    Run(0.6f);
    EXPECT_EQ(CarSelectedHelper::INSTANCE()->Transform_Car_Selected.get(), Model(s.index))
        << "the car drops onto the turntable half a second later";
    EXPECT_NEAR(Named("Main Camera")->transform().position().x, CameraSelectCar::INSTANCE()->ARRRR[s.index], 1e-3f);
    // The right arrow goes dead at place 4 and must come alive again on the step back to 3.
    EXPECT_EQ(ButtonOf("Button_Arrow_Right")->IsInteractable(), s.index < 4);
  }
  EXPECT_EQ(CarInUse(), 0) << "browsing changes nothing stored";
}

TEST_F(HomeScene, ACoinCarIsBoughtAtExactlyItsPriceAndRefusedOneCoinShort) {
  struct Case {
    int coins;
    // The two cases sit on either side of the price of 200: with 200 the purchase leaves 0 coins,
    // with 199 it is refused and all 199 stay.
    bool bought;
  } cases[] = {{200, true}, {199, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    // The first case leaves the taxi bought in the store. A restart alone would keep that, so the
    // store is emptied as well before the second case.
    Restart();
    engine::Prefs::store().DeleteAll();
    // Paid in before the screen opens, so the panel and the coin display start from this amount.
    GameDataBase::ChangeCoin(c.coins);
    Open();
    BrowseTo(1);  // the taxi, 200 coins
    ASSERT_EQ(home->text_Coin_Buy_Car->text, "200");
    engine::Audio::ClearPlayed();
    Click("Button_Buy_Car_By_Coin");
    EXPECT_EQ(Played(c.bought ? "buy_success" : "buy_fail"), 1);
    EXPECT_EQ(Played(c.bought ? "buy_fail" : "buy_success"), 0);
    EXPECT_EQ(Coins(), c.bought ? 0 : c.coins);
    EXPECT_EQ(CarInUse(), c.bought ? 1 : 0);
    // The store holds 1 for a car that is owned and -1 for one that is not.
    EXPECT_EQ(engine::Prefs::GetInt("car_state1"), c.bought ? 1 : -1);
    EXPECT_EQ(Offer(), c.bought ? "GO_Selected" : "Button_Buy_Car_By_Coin");
    EXPECT_EQ(ImmortalCanvas::Instance()->coinText->text, std::to_string(Coins())) << "the coin display follows";
  }
}

TEST_F(HomeScene, AnUnlockedVideoCarIsInUseAtOnceAndStaysOwnedAfterARestart) {
  // These settings must stand before the screen opens, and they last to the end of the test,
  // through the restart too.
  engine::testing::ScopedSetting inventory("sdk.ads.inventory", "Meadow:fill:0.3:mdw-2040");
  engine::testing::ScopedSetting seconds("sdk.ads.video_seconds", "1");
  engine::testing::ScopedSetting outcome("sdk.ads.outcome", "watched");
  Open();
  BrowseTo(2);  // the pickup, unlocked by a video
  ASSERT_TRUE(AdsManager::Instance()->isVideoAvail);
  Click("Button_Buy_Car_By_Video");
  EXPECT_EQ(CarInUse(), 0) << "nothing before the video has been watched";
  // Leaves room for the one-second video and for what follows it.
  Run(2.5f);
  EXPECT_EQ(CarInUse(), 2);
  EXPECT_EQ(Offer(), "GO_Selected");
  EXPECT_EQ(Coins(), 0) << "a video car costs no coins";

  // The runtime is new but the store is the same, so the place, the ownership and the offer
  // checked below can only come from what was saved.
  Restart();
  Open();
  EXPECT_EQ(CameraSelectCar::INSTANCE()->INDEX, 2) << "the showroom opens on the car in use";
  EXPECT_EQ(GameDataBase::INSTANCE->GET_STATE_CAR_By_ID(2), 1);
  EXPECT_EQ(Offer(), "GO_Selected");
  EXPECT_EQ(CarSelectedHelper::INSTANCE()->Transform_Car_Selected.get(), Model(2));
}

TEST_F(HomeScene, AnOwnedCarIsSelectedForTheNextLevel) {
  // Enough for the car at place 3; the assertion after the purchase stops the test if it was not.
  GameDataBase::ChangeCoin(600);
  Open();
  BrowseTo(3);
  Click("Button_Buy_Car_By_Coin");
  ASSERT_EQ(CarInUse(), 3);
  // Three presses lead from place 3 back to 0, each with time for the camera and the car to
  // settle.
  Click("Button_Arrow_Left");
  Run(1.2f);
  Click("Button_Arrow_Left");
  Run(1.2f);
  Click("Button_Arrow_Left");
  Run(1.2f);
  EXPECT_EQ(Offer(), "Button_Select_Car") << "the free car is owned, not in use";
  Click("Button_Select_Car");
  // Checked straight after the click: selecting an owned car needs no camera move and so no wait.
  EXPECT_EQ(CarInUse(), 0);
  EXPECT_EQ(Offer(), "GO_Selected");
}

TEST_F(HomeScene, PlayLoadsTheGameplaySceneBehindTheBarAndTheHomeButtonComesBack) {
  Open();
  AudioHome* audio = AudioHome::INSTANCE();
  ASSERT_TRUE(audio->_audioSource_Background->enabled()) << "the home music plays";
  engine::Audio::ClearPlayed();
  Click("Button_Play");
  EXPECT_EQ(Played("button_click"), 1);
  EXPECT_TRUE(Shown("Panel_Loading_Bar"));
  EXPECT_FALSE(Shown("Coin_Info"));
  // By now the load must have been started but not yet let through, or holding it back on the next
  // lines would come too late.
  Run(2.0f);
  engine::AsyncOperation& load = home->SceneLoad();
  load.allowSceneActivation(false);  // held at 0.9, as a slow load would be
  Run(0.5f);
  // A load that may not activate stops at 0.9, so the bar has to treat that value as full instead
  // of waiting for 1.
  EXPECT_FLOAT_EQ(load.progress(), 0.9f);
  EXPECT_FLOAT_EQ(home->Fill_Loading_Bar->fillAmount, 1.0f) << "0.9 fills the bar";
  EXPECT_FALSE(audio->_audioSource_Background->enabled()) << "the music stops near the end of the bar";
  load.allowSceneActivation(true);
  // Six frames for the scenes to change over once activation is allowed.
  Run(0.2f);
  ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), "GamePlay");
  // The old screen is gone, so `home`, `audio` and `load` must not be used from here on.
  EXPECT_FALSE(UIHome::INSTANCE);

  ASSERT_NE(UIManager::INSTANCE.get(), nullptr);
  // Called directly rather than clicked; it is the way back that is tested here, not the panel.
  UIManager::INSTANCE->Button_Home_In_Panel_Lose();
  Run(1.5f);
  ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), "Home");
  home = UIHome::INSTANCE.get();
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(Shown("Coin_Info"));
  EXPECT_EQ(CarSelectedHelper::INSTANCE()->Transform_Car_Selected.get(), Model(0))
      << "the new showroom's models are the catalogue's";
}

TEST_F(HomeScene, TheShopOpensBoundToItsBehaviourAndSells) {
  // Capturing starts before the screen opens, so an event sent during its start would be counted
  // below.
  engine::Log::Capture log;
  Open();
  EXPECT_EQ(log.Count("Analytics event: shop_open"), 0u) << "sent when the shop opens, not with the screen";
  GameDataBase::ChangeCoin(10);  // won on the home screen after the shop was set up
  ShopUI* shop = ShopUI::Instance();
  ASSERT_NE(shop, nullptr);
  // Each label reference must have been bound from the scene file, even though the panel is still
  // hidden.
  for (const auto* label :
       {&shop->currentHeal, &shop->currentShield, &shop->currentTime, &shop->currentX2, &shop->coinText})
    EXPECT_TRUE(*label);
  EXPECT_FALSE(Shown("Panel_Shop"));
  Click("Button_Shop");
  ASSERT_TRUE(Shown("Panel_Shop"));
  EXPECT_EQ(shop->coinText->text, "10") << "read again as the shop opens";
  EXPECT_EQ(log.Count("Analytics event: shop_open"), 1u);
  Click("Button_Buy_Heal");
  // The ten coins pay for exactly one heal, which leaves 0 in the shop's display.
  EXPECT_EQ(GameDataBase::GetNumberOfBoosterHeal(), 1);
  EXPECT_EQ(shop->currentHeal->text, "1");
  EXPECT_EQ(shop->coinText->text, "0");
  Click("Button_Close_Shop");
  EXPECT_FALSE(Shown("Panel_Shop"));
}

TEST_F(HomeScene, TheMenuButtonsOpenTheirPanels) {
  struct Case {
    const char* button;
    const char* panel;
  } cases[] = {{"Button_Settings", "Panel_Settings"},
               {"Button_Levels", "Panel_Select_Level"},
               {"Button_Daily_Reward", "Daily_Reward_Root"},
               {"Button_Spin", "Lucky_Spin"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // A fresh start for each button, as a panel left open by the case before could lie over the
    // next button and catch the click.
    Restart();
    Open();
    // Makes sure the panel is closed beforehand, so that finding it shown afterwards is the work
    // of the click.
    ASSERT_FALSE(Shown(c.panel));
    Click(c.button);
    EXPECT_TRUE(Shown(c.panel));
  }
}

}  // namespace
