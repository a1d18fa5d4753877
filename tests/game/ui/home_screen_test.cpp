// The home screen's logic on a small screen built in code: what the panel offers for
// each kind of car, the unlock by video granting the car whose button was pressed, the
// home panel's three states and the level-select start.
#include "game/ui/ui_home.h"

#include <gtest/gtest.h>

#include <string>

#include "support/engine_test_fixture.h"
#include "support/data_dir.h"
#include "support/scoped_setting.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/ui/button.h"
#include "game/ads/ads_manager.h"
#include "game/economy/game_data_base.h"
#include "game/ui/immortal_canvas.h"
#include "game/ui/showroom_camera.h"
#include "game/ui/turntable.h"

namespace {

using engine::GameObject;
using Kind = CarData::StatePurchaseCar;

// Frame length for this screen's tests; Run(0.3f) is six of these frames and Run(1.0f) twenty.
constexpr float kFrame = 0.05f;

// Tests call Build, drive UIHome through its public methods, then read back the widgets, the
// stored preferences and GameDataBase. gtest makes a new fixture for each test, so no catalogue,
// screen or store directory is handed from one test to the next.
class HomeScreen : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    // The base set-up runs first; the store is then opened in this test's own temporary directory,
    // so values written by one test are not read by another.
    EngineTest::SetUp();
    engine::Prefs::Open(dataDir.path() / "prefs.sqlite3");
  }

  // A catalogue of four cars (free and owned, coins, video, coins), the showroom's camera
  // and turntable, the overlay's coin display, and the screen with its panel.
  void Build(float settle = 1.0f) {
    AdsManager::Instance();  // starts loading a video at once
    auto& data = GameObject::Create("GameDataBase").AddComponent<GameDataBase>();
    // The row number becomes the id and also the position in CarDatas, so lookups by index and by
    // id reach the same car. State 1 means owned, -1 not owned.
    const struct {
      float speed, hp;
      int price;
      Kind kind;
      int state;
    } cars[] = {{60, 200, 0, Kind::Free, 1},
                {62.5f, 240, 200, Kind::PurchaseCoin, -1},
                {70, 300, 0, Kind::PurchaseVideo, -1},
                {100, 500, 900, Kind::PurchaseCoin, -1}};
    for (int i = 0; i < 4; ++i) {
      CarData car;
      car.id = i;
      car.name = "Car" + std::to_string(i);
      car.speed = cars[i].speed;
      car.hp = cars[i].hp;
      car.price = cars[i].price;
      car.statePurchaseCar = cars[i].kind;
      car.state_Car = cars[i].state;
      data.CarDatas.push_back(car);
    }
    // One entry for each of the four cars, in catalogue order.
    GameObject::Create("Camera").AddComponent<CameraSelectCar>().ARRRR = {0, -8, -16, -24};
    GameObject::Create("Turntable").AddComponent<CarSelectedHelper>();
    auto& overlay = GameObject::Create("Overlay").AddComponent<ImmortalCanvas>();
    // The text hangs under Coin_Info because the level-select test checks the text's parent, not
    // the text itself, for being hidden.
    GameObject& coinInfo = GameObject::Create("Coin_Info");
    GameObject& coins = GameObject::Create("coinText");
    coins.transform().SetParent(&coinInfo.transform());
    overlay.coinText = engine::Ref<engine::Text>(&coins.AddComponent<engine::Text>());

    GameObject& screen = GameObject::Create("UIHome");
    // The screen stays inactive until its references are set, so it never opens with widgets still
    // unassigned.
    screen.SetActive(false);
    home = &screen.AddComponent<UIHome>();
    auto object = [](const std::string& name) { return engine::Ref<GameObject>(&GameObject::Create(name)); };
    auto text = [](const std::string& name) {
      return engine::Ref<engine::Text>(&GameObject::Create(name).AddComponent<engine::Text>());
    };
    auto image = [](const std::string& name) {
      return engine::Ref<engine::Image>(&GameObject::Create(name).AddComponent<engine::Image>());
    };
    home->Panel_Home = object("Panel_Home");
    // The group sits on the panel object itself, so input can be cut off while the panel stays
    // active.
    home->panelHome_CanvasGroup =
        engine::Ref<engine::CanvasGroup>(&home->Panel_Home->AddComponent<engine::CanvasGroup>());
    home->levelText = text("levelText");
    home->Text_Car_Speed = text("Text_Car_Speed");
    home->Text_Car_HP = text("Text_Car_HP");
    home->Text_Car_Name = text("Text_Car_Name");
    home->Image_Fill_Speed_Car = image("Image_Fill_Speed_Car");
    home->Image_Fill_HP_Car = image("Image_Fill_HP_Car");
    home->Button_Buy_Car_By_Coin = object("Button_Buy_Car_By_Coin");
    home->text_Coin_Buy_Car = text("text_Coin_Buy_Car");
    home->Button_Buy_Car_By_Video = object("Button_Buy_Car_By_Video");
    home->Button_Select_Car = object("Button_Select_Car");
    home->GO_Selected = object("GO_Selected");
    home->leftArrow = object("Left");
    home->leftArrow->AddComponent<engine::Button>();
    home->rightArrow = object("Right");
    home->rightArrow->AddComponent<engine::Button>();
    home->Panel_Loading_Bar = object("Panel_Loading_Bar");
    // Hidden beforehand, so that a test finding the bar active knows the level start showed it.
    home->Panel_Loading_Bar->SetActive(false);
    home->Fill_Loading_Bar = image("Fill_Loading_Bar");
    // One frame passes with the screen still inactive: the database, camera, turntable and overlay
    // get it before the screen opens.
    engine::Runtime::Step(kFrame);
    screen.SetActive(true);
    Run(settle);
  }
  static void Run(float seconds) {
    // The small margin absorbs rounding in the summed float, which could otherwise add a frame.
    // With 0 seconds no frame runs.
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) engine::Runtime::Step(kFrame);
  }
  // Names the active marks, joined by "+". Two shown at once would give, say, "select+coins" and
  // fail a comparison with either name, so each check also proves that the other marks are hidden.
  std::string Offer() const {
    const std::pair<const char*, const engine::Ref<GameObject>*> marks[] = {{"in use", &home->GO_Selected},
                                                                            {"select", &home->Button_Select_Car},
                                                                            {"coins", &home->Button_Buy_Car_By_Coin},
                                                                            {"video", &home->Button_Buy_Car_By_Video}};
    std::string shown;
    for (const auto& [name, object] : marks)
      if ((*object)->activeSelf()) shown += shown.empty() ? name : std::string("+") + name;
    return shown.empty() ? "nothing" : shown;
  }

  engine::testing::TempDataDir dataDir;  // the store, the ad stand-in's records
  UIHome* home = nullptr;
};

// The car panel is filled as the screen opens, not once the showroom has started.
TEST_F(HomeScreen, TheCarInUseIsShownAtOnce) {
  // No frame runs after activation, so the texts must be filled by the activation itself.
  Build(0);
  EXPECT_EQ(home->Text_Car_Name->text, "Car0");
  EXPECT_EQ(home->Text_Car_Speed->text, "60");
  EXPECT_EQ(home->Text_Car_HP->text, "200");
}

TEST_F(HomeScreen, EachCarShowsItsRatingsAndWhatCanBeDoneWithIt) {
  struct Case {
    int id;
    const char* speed;
    const char* offer;
    const char* log;
  } cases[] = {{0, "60", "in use", "update car stat = 0 - 0state car1"},
               {1, "62.5", "coins", "update car stat = 1 - 0state car-1"},
               {2, "70", "video", "update car stat = 2 - 0state car-1"},
               {3, "100", "coins", "update car stat = 3 - 0state car-1"}};
  Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // A new capture for each car, so a line logged for an earlier one cannot satisfy this check.
    engine::Log::Capture log;
    home->UpdateCarStatToUI(c.id);
    Run(0.3f);
    EXPECT_EQ(home->Text_Car_Speed->text, c.speed);
    EXPECT_EQ(Offer(), c.offer);
    EXPECT_TRUE(log.Contains(c.log));
    // The warning is expected for the video car and must be absent for the other three.
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "eeee"), c.id == 2);
    // The bar's length is its x scale, the car's HP as a fraction of MAX_HP, not the image's fill
    // amount.
    EXPECT_FLOAT_EQ(home->Image_Fill_HP_Car->transform().localScale().x,
                    GameDataBase::INSTANCE->GetCarDataByIndex(c.id)->HP() / CarData::MAX_HP);
  }
  EXPECT_EQ(home->text_Coin_Buy_Car->text, "900") << "the price of the last coin car drawn";

  // Car 3 was offered for coins in the loop; marking it owned must turn that into "select",
  // because car 0 is still the one in use.
  GameDataBase::INSTANCE->SET_STATE_CAR_By_ID(3, 1);
  home->UpdateCarStatToUI(3);
  EXPECT_EQ(Offer(), "select") << "owned, not in use";
}

TEST_F(HomeScreen, AVideoUnlocksTheCarWhoseButtonWasPressed) {
  // The settings come before Build, since creating the ads manager there already starts loading a
  // video.
  engine::testing::ScopedSetting inventory("sdk.ads.inventory", "Meadow:fill:0.3:mdw-2040");
  engine::testing::ScopedSetting seconds("sdk.ads.video_seconds", "1");
  engine::testing::ScopedSetting outcome("sdk.ads.outcome", "watched");
  Build();
  // Stops here if no video became ready during Build's one second, as the press below would then
  // prove nothing.
  ASSERT_TRUE(AdsManager::Instance()->isVideoAvail);
  // Car 2 is the one sold for a video. The press is made on it, then the arrow moves on to car 3,
  // so a grant that looked at the shown car when the video ended would unlock the wrong one.
  CameraSelectCar::INSTANCE()->ScrollTo(2, 0, {});
  home->Button_Buy_By_Video();
  home->OnButtonArrowRight();  // the player looks on while the video plays
  // Two seconds cover the one-second video and leave time for the grant.
  Run(2.0f);
  EXPECT_EQ(GameDataBase::INSTANCE->GET_STATE_CAR_By_ID(2), 1);
  EXPECT_EQ(GameDataBase::INSTANCE->GET_STATE_CAR_By_ID(3), -1);
  // The unlocked car also becomes the current one, and its state is stored under its id.
  EXPECT_EQ(engine::Prefs::GetInt("current_id_car"), 2);
  EXPECT_EQ(engine::Prefs::GetInt("car_state2"), 1);
  EXPECT_EQ(Offer(), "coins") << "the car shown now is still for sale";
}

TEST_F(HomeScreen, AClosedVideoGrantsNothing) {
  engine::testing::ScopedSetting inventory("sdk.ads.inventory", "Meadow:fill:0.3:mdw-2040");
  engine::testing::ScopedSetting seconds("sdk.ads.video_seconds", "1");
  // Same steps as for a watched video; only the outcome differs.
  engine::testing::ScopedSetting outcome("sdk.ads.outcome", "closed");
  Build();
  CameraSelectCar::INSTANCE()->ScrollTo(2, 0, {});
  home->Button_Buy_By_Video();
  Run(2.0f);
  EXPECT_EQ(GameDataBase::INSTANCE->GET_STATE_CAR_By_ID(2), -1);
  // The default of 0 lets the check pass whether the key was never written or still names car 0.
  EXPECT_EQ(engine::Prefs::GetInt("current_id_car", 0), 0);
}

TEST_F(HomeScreen, TheHomePanelIsShownWithInputWithoutInputOrHidden) {
  Build();
  engine::CanvasGroup& group = *home->panelHome_CanvasGroup;
  // The panel stays visible, but its group takes no input and lets clicks through.
  home->DisablePanelHomeNoGraphic();
  EXPECT_TRUE(home->Panel_Home->activeSelf());
  EXPECT_FALSE(group.interactable);
  EXPECT_FALSE(group.blocksRaycasts);
  home->ShowPanelHome();
  EXPECT_TRUE(group.interactable && group.blocksRaycasts);
  // This hides the whole object, so ShowPanelHome has to undo both ways of switching the panel
  // off.
  home->Button_Daily_Reward();
  EXPECT_FALSE(home->Panel_Home->activeSelf());
  home->ShowPanelHome();
  EXPECT_TRUE(home->Panel_Home->activeSelf());
}

TEST_F(HomeScreen, ALevelSelectStartStoresTheChosenIndexAndShowsTheBar) {
  Build();
  engine::Log::Capture log;
  // The index counts from zero, so 6 is the seventh level. It goes under a key of its own, which
  // is why the current level still reads 1 in an otherwise empty store.
  home->LoadGameplayByIndexLevel(6);
  EXPECT_EQ(engine::Prefs::GetInt("currentlevel"), 6);
  EXPECT_EQ(GameDataBase::GetCurrentLevel(), 1) << "the level played is still the stored one";
  // No frame has run since the call, so the bar appears, and the coin display goes, within the
  // call itself.
  EXPECT_TRUE(home->Panel_Loading_Bar->activeSelf());
  EXPECT_TRUE(log.Contains("zz play level"));
  EXPECT_FALSE(ImmortalCanvas::Instance()->coinText->transform().parent()->gameObject().activeSelf());
}

}  // namespace
