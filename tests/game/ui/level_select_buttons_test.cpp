// The level-select paths: a button's caption, the list of reached levels, and a chosen
// level played once by the gameplay scene without changing the stored progress, from the
// home screen's buttons and from UIMENU.
#include "support/level_fixture.h"

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "game/economy/game_data_base.h"
#include "game/economy/level_best.h"
#include "game/ui/button_selec_level.h"
#include "engine/ui/button.h"
#include "game/ui/ui_home.h"
#include "game/ui/uimenu.h"

namespace game_testing {
namespace {

// Gives count specs whose names run from Level_1, so the spec at vector index i is Level_(i+1).
// The last vector's x equals the number in the name, which keeps every spec distinct.
std::vector<LevelSpec> BareLevels(int count) {
  std::vector<LevelSpec> levels;
  for (int i = 1; i <= count; ++i)
    levels.push_back({"Level_" + std::to_string(i), {}, {}, 60, {static_cast<float>(i), 0, 0}});
  return levels;
}

class LevelSelectTest : public LevelTest {
 protected:
  // The choice is reached through static calls and so outlives a test's objects. Choosing 0, the
  // value ChosenLevel gives when nothing is chosen, keeps one test's pick out of the next.
  void TearDown() override {
    GamePlayController::ChooseLevel(0);
    LevelTest::TearDown();
  }

  // The object stays inactive until the index and the caption's text are set, so code that runs on
  // activation finds both. The index counts from 0 while captions and stored progress count from
  // 1.
  static ButtonSelecLevel& Button(int index) {
    engine::GameObject& go = engine::GameObject::Create("Button_Level");
    go.SetActive(false);
    auto& button = go.AddComponent<ButtonSelecLevel>();
    button.m_index_Level = index;
    button.Text_Title_Index_Level = engine::Ref<engine::Text>(&NewText("Caption"));
    go.SetActive(true);
    return button;
  }
};

TEST_F(LevelSelectTest, AButtonShowsItsLevelNumberFromOne) {
  const struct {
    int index;
    const char* caption;
  } cases[] = {{0, "1"}, {4, "5"}, {39, "40"}};
  // No frame is stepped before the text is read, so the caption has to be in place once the button
  // is active.
  for (const auto& c : cases) EXPECT_EQ(Button(c.index).Text_Title_Index_Level->text, c.caption);
}

// The map shows every level each time it opens: those reached (and the one after a
// level won) open, the rest locked.
TEST_F(LevelSelectTest, TheMapOpensTheLevelsReachedEachTimeItOpens) {
  const struct {
    int stored;  // 0: nothing stored
    int won;     // the last level won, 0: none (the win panel stores the progress later)
    int open;
  } cases[] = {{0, 0, 1}, {3, 0, 3}, {5, 0, 5}, {9, 0, 5}, {1, 1, 2}, {2, 3, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Fresh();
    if (c.stored) engine::Prefs::SetInt(GameDataBase::current_level, c.stored);
    if (c.won) RecordLevelWin(c.won, 2, 10);
    engine::GameObject& panel = engine::GameObject::Create("Panel_Select_Level");
    panel.SetActive(false);
    auto& list = panel.AddComponent<LevelSelectList>();
    for (int i = 0; i < 5; ++i) {
      engine::GameObject& button = engine::GameObject::Create("Button");
      button.transform().SetParent(&panel.transform(), false);
      button.AddComponent<engine::Button>();
      engine::GameObject& lock = engine::GameObject::Create("Lock");
      lock.transform().SetParent(&button.transform(), false);
      list.Buttons.emplace_back(&button);
      list.Locks.emplace_back(&lock);
    }
    panel.SetActive(true);
    for (int i = 0; i < 5; ++i) {
      const auto& button = list.Buttons[static_cast<std::size_t>(i)];
      EXPECT_TRUE(button->activeInHierarchy()) << "level " << i + 1;
      EXPECT_EQ(button->GetComponent<engine::Button>()->IsInteractable(), i < c.open) << "level " << i + 1;
      EXPECT_EQ(list.Locks[static_cast<std::size_t>(i)]->activeSelf(), i >= c.open) << "level " << i + 1;
    }
  }
}

// The player has reached level 4 and picks level 2: the gameplay scene plays level 2
// once; the stored progress stays 4 and the next start plays level 4 again.
TEST_F(LevelSelectTest, AChosenLevelIsPlayedOnceAndTheProgressStays) {
  engine::Prefs::SetInt(GameDataBase::current_level, 4);
  engine::GameObject& homeObject = engine::GameObject::Create("UIHome");
  homeObject.AddComponent<UIHome>();
  // Index 1 is level 2, and the stored choice is that index. The fallback of -1 tells a missing
  // key from index 0.
  Button(1).On_Click();
  EXPECT_EQ(engine::Prefs::GetInt(UIHome::kChosenLevelKey, -1), 1);

  Build(BareLevels(5));
  EXPECT_EQ(controller->Index_Level, 1);
  EXPECT_TRUE(levelObjects[1]->activeSelf());
  EXPECT_EQ(GameDataBase::GetCurrentLevel(), 4);

  EXPECT_EQ(GamePlayController::ChosenLevel(), 0);  // used up

  Fresh();
  // Stored again so the second start doesn't depend on what Fresh keeps. With no choice left,
  // progress 4 gives Index_Level 3.
  engine::Prefs::SetInt(GameDataBase::current_level, 4);
  Build(BareLevels(5));
  EXPECT_EQ(controller->Index_Level, 3);
}

TEST_F(LevelSelectTest, APressWithoutAHomeScreenChoosesNothing) {
  // The capture has to exist before the click to record its warning, which names index 2 as level
  // 3.
  engine::Log::Capture log;
  Button(2).On_Click();
  EXPECT_EQ(GamePlayController::ChosenLevel(), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "ButtonSelecLevel: no home screen to start level 3"));
}

TEST_F(LevelSelectTest, TheMenuShowsItsBarWaitsTwoSecondsThenLoadsTheChosenLevel) {
  int loads = 0, chosen = 0;
  engine::SceneManager::AddToBuild({UIMENU::kGamePlayScene, "", [&](engine::Scene&) {
                                      ++loads;
                                      // Read inside the scene's load callback, so it holds what a
                                      // gameplay scene would find at that moment: index 2 arrives
                                      // as level 3.
                                      chosen = GamePlayController::ChosenLevel();
                                    }});
  engine::Prefs::SetInt(GameDataBase::current_level, 6);
  engine::GameObject& menuObject = engine::GameObject::Create("UIMENU");
  auto& menu = menuObject.AddComponent<UIMENU>();
  menu.Panel_Select_Level = engine::Ref<engine::GameObject>(&engine::GameObject::Create("Panel_Select_Level"));
  menu.Panel_Loading_Bar = engine::Ref<engine::GameObject>(&engine::GameObject::Create("Panel_Loading_Bar"));
  menu.Panel_Loading_Bar->SetActive(false);
  auto& fill = menu.Panel_Loading_Bar->AddComponent<engine::Image>();
  fill.fillAmount = 0;
  menu.Fill_Loading_Bar = engine::Ref<engine::Image>(&fill);

  menu.LoadGameplayByIndexLevel(2);
  EXPECT_TRUE(menu.Panel_Loading_Bar->activeSelf());
  EXPECT_FALSE(menu.Panel_Select_Level->activeSelf());
  EXPECT_EQ(engine::Prefs::GetInt(UIMENU::kChosenLevelKey, -1), 2);
  EXPECT_EQ(GameDataBase::GetCurrentLevel(), 6);

  // 115 frames of 1/60 s make about 1.92 s. The loop below allows 60 more, to about 2.92 s, and
  // stops at the first load.
  engine::Runtime::StepFrames(115, 1.0f / 60);  // under two seconds
  EXPECT_EQ(loads, 0);
  float lastFill = 0;
  for (int frame = 0; frame < 60 && loads == 0; ++frame) {
    // Copied before each step, because the step that loads the scene may take the bar's image with
    // it.
    lastFill = fill.fillAmount;
    engine::Runtime::Step(1.0f / 60);
  }
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(chosen, 3);
  EXPECT_GT(lastFill, 0);  // the bar follows the load
}

}  // namespace
}  // namespace game_testing
