// The built home screen drawn in a real window (under Xvfb with Mesa's software GL): the
// car on its turntable in the middle of the view, and the booster shop over it once
// opened; the play button's way to a level and back by mouse clicks. Skipped where no
// window can be opened or the leak checker watches. With ERRAND_HOME_PICTURES set to a
// folder, the pictures are kept there (home.png, shop.png among them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/engine_test_fixture.h"
#include "support/data_dir.h"
#include "support/scene_search.h"
#include "support/window.h"
#include "engine/core/game_object.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/render/platform.h"
#include "engine/render/screenshot.h"
#include "game/economy/game_data_base.h"
#include "game/economy/shop_ui.h"
#include "game/ui/ui_home.h"
#include "game/ui/ui_manager.h"

#define STB_IMAGE_IMPLEMENTATION
#include "support/picture.h"

namespace {

using render_testing::Picture;

class HomeView : public engine::testing::EngineTest {
 protected:
  // Opens a 1280x720 window; false where none can be opened, and under the leak checker:
  // the GL driver's own allocations read as leaks, so the sanitizer tree runs window
  // tests only with leak detection off, as it does the other GL tests.
  static bool Window() {
#if defined(__SANITIZE_ADDRESS__)
    const char* asan = std::getenv("ASAN_OPTIONS");
    if (!asan || std::string(asan).find("detect_leaks=0") == std::string::npos) return false;
#endif
    return engine::testing::OpenTestWindow().empty();
  }
  void OpenHome() {
    engine::Assets::root(ERRAND_ASSETS_DIR);
    engine::Prefs::Open(dataDir.path() / "prefs.sqlite3");
    engine::SceneManager::ClearBuild();
    for (const char* name : {"Home", "GamePlay"})
      engine::SceneManager::AddToBuild({name, std::string(FRONT_SCENES_DIR) + "/" + name + ".json", {}});
    engine::SceneManager::LoadSceneNow("Home");
    engine::Runtime::StepFrames(60, 1.0f / 30);
  }
  // A mouse click in the middle of the named button, as a player's tap.
  static void Click(const std::string& name) {
    engine::GameObject* go = Named(name);
    ASSERT_NE(go, nullptr) << name;
    engine::Vector3 c[4];
    go->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
    engine::Input::SimulateMousePosition({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
    engine::Runtime::StepFrames(1, 1.0f / 30);
    engine::Input::SimulateMouseButton(0, true);
    engine::Runtime::StepFrames(1, 1.0f / 30);
    engine::Input::SimulateMouseButton(0, false);
    engine::Runtime::StepFrames(2, 1.0f / 30);
  }
  // The shown object of that name.
  static engine::GameObject* Named(const std::string& name) { return engine::testing::FindPlayed(name, true); }
  void TearDown() override {
    engine::Display::Shutdown();
    EngineTest::TearDown();
  }
  Picture Shoot(const std::string& name) {
    const std::filesystem::path file = dataDir.path() / name;
    Picture pic = render_testing::Shoot(file);
    if (const char* keep = std::getenv("ERRAND_HOME_PICTURES"))
      std::filesystem::copy_file(file, std::filesystem::path(keep) / name,
                                 std::filesystem::copy_options::overwrite_existing);
    return pic;
  }
  engine::testing::TempDataDir dataDir;
};

TEST_F(HomeView, TheCarStandsInTheMiddleAndTheShopOpensOverIt) {
  if (!Window()) GTEST_SKIP() << "no window, or the leak checker is on";
  OpenHome();
  GameDataBase::ChangeCoin(120);
  engine::Runtime::StepFrames(1, 1.0f / 30);

  const Picture home = Shoot("home.png");
  ASSERT_EQ(home.w, 1280);
  // The free car's teal paint in the middle of the view, between the arrows.
  auto teal = [](float r, float g, float b) { return g > 0.45f && b > 0.4f && r < 0.35f && g - b < 0.15f; };
  const int paint = home.Count(0.3f, 0.7f, 0.3f, 0.75f, teal);
  EXPECT_GT(paint, 8000) << "car paint pixels in the middle of the view";

  Click("Button_Shop");
  ASSERT_NE(Named("Panel_Shop"), nullptr);
  const Picture shop = Shoot("shop.png");
  // The shop's dark card covers the middle, where the car stood.
  const int card = shop.Count(0.3f, 0.7f, 0.3f, 0.75f, teal);
  EXPECT_LT(card, paint / 4) << "the shop lies over the car";

  // For the pictures only: each of the other cars on its turntable.
  if (!std::getenv("ERRAND_HOME_PICTURES")) return;
  ShopUI::Instance()->OnButtonExit();
  for (int car = 2; car <= 5; ++car) {
    UIHome::INSTANCE->OnButtonArrowRight();
    engine::Runtime::StepFrames(45, 1.0f / 30);
    Shoot("car_" + std::to_string(car) + ".png");
  }
}

TEST_F(HomeView, PlayGoesToTheLevelBehindTheBarAndTheHomeButtonComesBack) {
  if (!Window()) GTEST_SKIP() << "no window, or the leak checker is on";
  OpenHome();
  Click("Button_Play");
  engine::Runtime::StepFrames(40, 1.0f / 30);
  ASSERT_NE(Named("Panel_Loading_Bar"), nullptr);
  if (std::getenv("ERRAND_HOME_PICTURES")) Shoot("loading.png");
  engine::Runtime::StepFrames(40, 1.0f / 30);
  ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), "GamePlay");
  Click("Button_Start_Mission");
  ASSERT_NE(Named("Joystick"), nullptr) << "the level has started";
  UIManager::INSTANCE->Button_Home_In_Panel_Lose();  // as the loss panel's home button does
  engine::Runtime::StepFrames(60, 1.0f / 30);
  ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), "Home");
  EXPECT_NE(Named("Coin_Info"), nullptr);
  Click("Button_Arrow_Right");
  engine::Runtime::StepFrames(40, 1.0f / 30);
  EXPECT_EQ(UIHome::INSTANCE->Text_Car_Speed->text, "70") << "the showroom browses again";
}

}  // namespace
