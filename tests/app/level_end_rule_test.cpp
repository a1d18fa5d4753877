// The end-of-level rule that headless runs and the frame benchmark share: every outcome
// of a watched gameplay scene ends its level, and a revive takes the end back. Each end
// is reported once (the result line of a run that goes on after its level).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/level_fixture.h"
#include "app/level_run.h"
#include "engine/core/scene.h"

namespace {

std::vector<std::string>& reported() {
  static std::vector<std::string> outcomes;
  return outcomes;
}

class LevelEndRuleTest : public game_testing::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // Scene-load hooks stay for the process: watch once.
    static const bool watching = [] {
      app::RunOptions options;
      options.stopAtLevelEnd = true;
      options.watchCar = false;
      options.onLevelEnd = [](const app::LevelResult& r) { reported().push_back(r.outcome); };
      app::WatchRuns(options);
      return true;
    }();
    (void)watching;
  }
  // The gameplay scene, loaded through the scene manager so that the run watches it.
  void LoadAndStart() {
    engine::SceneManager::AddToBuild({"GamePlay", "", [this](engine::Scene&) { Build(); }});
    engine::SceneManager::LoadSceneNow("GamePlay");
    engine::Runtime::Step(0.02f);
    StartQuestStep();
    reported().clear();
  }
};

TEST_F(LevelEndRuleTest, EveryOutcomeEndsTheLevel) {
  struct Case {
    const char* name;
    std::function<void(GamePlayController&)> end;
    const char* outcome;
  } cases[] = {
      {"all quests done",
       [](GamePlayController&) {
         SystemQuest::INSTANCE()->Next_Quest();
         SystemQuest::INSTANCE()->Next_Quest();
         engine::Runtime::Step(0.02f);
       },
       "win"},
      {"the clock at zero", [](GamePlayController& c) { c.OnGameDefeat(); }, "defeat"},
      {"a struck pedestrian", [](GamePlayController& c) { c.OnGameLose(GamePlayController::kReasonPedestrian); },
       "lose"},
      {"a wrecked car", [](GamePlayController& c) { c.OnGameLose(GamePlayController::kReasonWrecked); }, "lose"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    LoadAndStart();
    engine::Runtime::Step(0.02f);
    EXPECT_FALSE(app::RunOver()) << "still playing";
    app::ReportLevelEnd();
    EXPECT_FALSE(app::LevelEndReported());
    c.end(*controller);
    EXPECT_EQ(app::CurrentResult().outcome, c.outcome);
    EXPECT_TRUE(app::RunOver());
    // Reported at the first look after the end, and only then.
    app::ReportLevelEnd();
    app::ReportLevelEnd();
    EXPECT_EQ(reported(), std::vector<std::string>{c.outcome});
    EXPECT_TRUE(app::LevelEndReported());
  }

  // Revived after a loss, the level goes on; its next end is reported again. The result
  // counts each loss once and names where the level started.
  Fresh();
  LoadAndStart();
  controller->OnGameLose(GamePlayController::kReasonWrecked);
  controller->OnGameLose(GamePlayController::kReasonPedestrian);  // the wreck touched again
  ASSERT_TRUE(app::RunOver());
  app::ReportLevelEnd();
  EXPECT_EQ(app::CurrentResult().losses, 1);
  controller->OnGameReviail();
  EXPECT_FALSE(app::RunOver());
  app::ReportLevelEnd();
  EXPECT_FALSE(app::LevelEndReported());
  controller->OnGameLose(GamePlayController::kReasonWrecked);
  app::ReportLevelEnd();
  EXPECT_EQ(reported(), (std::vector<std::string>{"lose", "lose"}));
  const app::LevelResult r = app::CurrentResult();
  EXPECT_EQ(r.losses, 2);
  EXPECT_EQ(r.startX, 0);
  EXPECT_EQ(r.startZ, -10) << "level 1's start";
  EXPECT_NE(app::ToJson(r).find(R"("start":[0.0,-10.0],"hits":0,"losses":2)"), std::string::npos) << app::ToJson(r);
}

}  // namespace
