// The level map drawn in a real window at 16:9, 19.5:9, 4:3 and a phone's 844x390: all
// forty levels and the close button lie on the screen, none over another, each at least
// 44 px each way; the levels reached open (the last one to win in its own colour) with
// their best stars, the rest locked, and the total of stars. Skipped where no window can
// be opened. With ERRAND_HOME_PICTURES set to a folder, the pictures are kept there.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/data_dir.h"
#include "support/engine_test_fixture.h"
#include "support/scene_search.h"
#include "support/window.h"
#include "engine/core/game_object.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/platform.h"
#include "engine/render/screenshot.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/economy/game_data_base.h"
#include "game/economy/level_best.h"
#include "game/ui/button_selec_level.h"

#define STB_IMAGE_IMPLEMENTATION
#include "support/picture.h"

namespace {

struct Screen {
  int width, height;
  const char* name;
};

class LevelMapView : public engine::testing::EngineTest, public ::testing::WithParamInterface<Screen> {
 protected:
  void TearDown() override {
    engine::Display::Shutdown();
    EngineTest::TearDown();
  }
  static engine::GameObject* Named(const std::string& name) { return engine::testing::FindPlayed(name, true); }
  // Whether the child of that name is shown.
  static bool Child(engine::GameObject& parent, const std::string& name) {
    engine::Transform* t = parent.transform().Find(name);
    return t && t->gameObject().activeInHierarchy();
  }
  // The element's rectangle on the screen: x0, y0, x1, y1 in pixels.
  static std::array<float, 4> OnScreen(engine::GameObject& go) {
    engine::Vector3 c[4];
    go.GetComponent<engine::RectTransform>()->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
  }
  engine::testing::TempDataDir dataDir;
};

TEST_P(LevelMapView, FortyLevelsFitAndTakeAFinger) {
  const Screen screen = GetParam();
  if (const std::string why = engine::testing::OpenTestWindow(screen.width, screen.height); !why.empty())
    GTEST_SKIP() << why;
  engine::Assets::root(ERRAND_ASSETS_DIR);
  engine::Prefs::Open(dataDir.path() / "prefs.sqlite3");
  // Four levels won (3, 2, 1 and 3 stars), the fifth to play.
  engine::Prefs::SetInt(GameDataBase::current_level, 5);
  RecordLevelWin(1, 3, 40);
  RecordLevelWin(2, 2, 20);
  RecordLevelWin(3, 1, 5);
  RecordLevelWin(4, 3, 50);
  engine::SceneManager::ClearBuild();
  engine::SceneManager::AddToBuild({"Home", std::string(FRONT_SCENES_DIR) + "/Home.json", {}});
  engine::SceneManager::LoadSceneNow("Home");
  engine::Runtime::StepFrames(10, 1.0f / 30);
  engine::GameObject* open = Named("Button_Levels");
  ASSERT_NE(open, nullptr);
  open->GetComponent<engine::Button>()->onClick.Invoke();
  engine::Runtime::StepFrames(3, 1.0f / 30);
  ASSERT_NE(Named("Panel_Select_Level"), nullptr);

  std::vector<std::array<float, 4>> targets;
  for (int level = 1; level <= 40; ++level) {
    engine::GameObject* tile = Named("Button_Level_" + std::to_string(level));
    ASSERT_NE(tile, nullptr) << "level " << level << " is on the map";
    targets.push_back(OnScreen(*tile));
    const bool reached = level <= 5;
    EXPECT_EQ(tile->GetComponent<engine::Button>()->IsInteractable(), reached) << "level " << level;
    EXPECT_EQ(Child(*tile, "Lock"), !reached) << "level " << level << "'s lock";
  }
  auto colour = [](int level) {
    return Named("Button_Level_" + std::to_string(level))->GetComponent<engine::Image>()->color;
  };
  EXPECT_EQ(colour(4), LevelSelectList::kWonColour);
  EXPECT_EQ(colour(5), LevelSelectList::kNextColour);
  EXPECT_EQ(colour(6), LevelSelectList::kLockedColour);
  int lit = 0;
  for (int k = 1; k <= 3; ++k) lit += Child(*Named("Button_Level_2"), "Star_" + std::to_string(k)) ? 1 : 0;
  EXPECT_EQ(lit, 2) << "level 2's best stars";
  EXPECT_EQ(Named("Text_Total_Stars")->GetComponent<engine::Text>()->text, "9 / 120");

  engine::GameObject* close = Named("Button_Close");
  ASSERT_NE(close, nullptr);
  targets.push_back(OnScreen(*close));
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const auto& t = targets[i];
    EXPECT_GE(t[0], 0) << "target " << i;
    EXPECT_GE(t[1], 0) << "target " << i;
    EXPECT_LE(t[2], screen.width) << "target " << i;
    EXPECT_LE(t[3], screen.height) << "target " << i;
    EXPECT_GE(t[2] - t[0], 44) << "target " << i << " is too narrow for a finger";
    EXPECT_GE(t[3] - t[1], 44) << "target " << i << " is too low for a finger";
    for (std::size_t j = 0; j < i; ++j) {
      const auto& u = targets[j];
      EXPECT_FALSE(t[0] < u[2] && u[0] < t[2] && t[1] < u[3] && u[1] < t[3]) << "targets " << j << " and " << i;
    }
  }
  if (const char* keep = std::getenv("ERRAND_HOME_PICTURES")) {
    const std::filesystem::path file = dataDir.path() / "map.png";
    render_testing::Shoot(file);
    std::filesystem::copy_file(file, std::filesystem::path(keep) / (std::string("level-map-") + screen.name + ".png"),
                               std::filesystem::copy_options::overwrite_existing);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, LevelMapView,
                         ::testing::Values(Screen{1280, 720, "16x9"}, Screen{1560, 720, "19.5x9"},
                                           Screen{960, 720, "4x3"}, Screen{844, 390, "phone"}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (c == '.') c = '_';
                           return n;
                         });

}  // namespace
