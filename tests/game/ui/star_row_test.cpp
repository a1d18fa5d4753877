// The stars of the win and mission panels: the win panel lights the run's stars one
// after another (never more than earned), the mission panel the level's best at once, and
// each writes the best line.
#include "game/ui/star_row.h"

#include "support/level_fixture.h"
#include "engine/core/active_registry.h"
#include "engine/ui/text.h"
#include "game/economy/level_best.h"
#include "game/quest/system_quest.h"
#include "game/session/level_controller.h"

namespace game_testing {
namespace {

class StarRowTest : public LevelTest {
 protected:
  // Level 1 with two stars from 10 s left and three from 20 s, `left` on its clock.
  void BuildLevelWithClock(float left) {
    Build();
    LevelController* level = engine::FindObjectOfType<LevelController>();
    level->Level = 1;
    level->Stars_Two = 10;
    level->Stars_Three = 20;
    engine::FindObjectOfType<SystemQuest>()->Time_Current_To_Finish = left;
  }
  StarRow& Row(bool winPanel) {
    engine::GameObject& go = engine::GameObject::Create("Stars");
    go.SetActive(false);
    auto& row = go.AddComponent<StarRow>();
    row.Win_Panel = winPanel;
    for (int i = 0; i < 3; ++i) {
      engine::GameObject& lit = engine::GameObject::Create("Lit");
      lit.transform().SetParent(&go.transform(), false);
      row.Lit_Stars.emplace_back(&lit);
    }
    row.Text_Best = engine::Ref<engine::Text>(&engine::GameObject::Create("Best").AddComponent<engine::Text>());
    return row;
  }
  static int Lit(const StarRow& row) {
    int n = 0;
    for (const auto& star : row.Lit_Stars) n += star->activeSelf() ? 1 : 0;
    return n;
  }
};

TEST_F(StarRowTest, TheWinPanelLightsTheRunsStarsInTurn) {
  BuildLevelWithClock(15.4f);
  RecordLevelWin(1, 1, 3);  // an earlier, worse win
  StarRow& row = Row(true);
  row.gameObject().SetActive(true);
  EXPECT_EQ(row.Stars_Earned(), 2);
  EXPECT_EQ(Lit(row), 0);
  const struct {
    float at;  // seconds since the panel opened
    int lit;
  } steps[] = {{StarRow::kFirstStar - 0.05f, 0},
               {StarRow::kFirstStar + 0.05f, 1},
               {StarRow::kFirstStar + StarRow::kBetweenStars + 0.05f, 2},
               {3, 2}};
  float now = 0;
  for (const auto& s : steps) {
    engine::Runtime::StepFrames(static_cast<int>((s.at - now) * 60));
    now = s.at;
    EXPECT_EQ(Lit(row), s.lit) << s.at << " s";
  }
  EXPECT_EQ(row.Text_Best->text, "BEST 0:15 LEFT") << "this run beats the stored best";
}

TEST_F(StarRowTest, TheMissionPanelShowsTheLevelsBestAtOnce) {
  BuildLevelWithClock(60);
  StarRow& fresh = Row(false);
  fresh.gameObject().SetActive(true);
  EXPECT_EQ(Lit(fresh), 0);
  EXPECT_EQ(fresh.Text_Best->text, "NOT WON YET");
  RecordLevelWin(1, 3, 42.2f);
  StarRow& won = Row(false);
  won.gameObject().SetActive(true);
  EXPECT_EQ(Lit(won), 3);
  EXPECT_EQ(won.Text_Best->text, "BEST 0:42 LEFT");
}

}  // namespace
}  // namespace game_testing
