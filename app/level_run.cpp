#include "app/level_run.h"

#include <nlohmann/json.hpp>

#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/autopilot/autopilot.h"
#include "game/economy/game_data_base.h"
#include "game/quest/system_quest.h"
#include "game/session/gameplay_controller.h"

namespace app {

namespace {

struct State {
  RunOptions options;
  std::string outcome = "unfinished";
};
State& state() {
  static State s;
  return s;
}

void Watch(engine::Scene&) {
  GamePlayController* controller = engine::FindObjectOfType<GamePlayController>();
  if (!controller) return;
  State& s = state();
  s.outcome = "unfinished";
  controller->Event_Game_Win.AddListener([] { state().outcome = "win"; });
  controller->Event_Game_Defeat.AddListener([] { state().outcome = "defeat"; });
  controller->Event_Game_Lose.AddListener([] { state().outcome = "lose"; });
  controller->Event_Game_Reviail.AddListener([] { state().outcome = "unfinished"; });
  if (s.options.autoplay) engine::GameObject::Create("Autopilot").AddComponent<Autopilot>();
}

}  // namespace

std::string ToJson(const LevelResult& r) {
  nlohmann::ordered_json j;
  j["level"] = r.level;
  j["outcome"] = r.outcome;
  j["time_left"] = r.timeLeft;
  j["quests_completed"] = r.questsCompleted;
  j["quest_count"] = r.questCount;
  j["coins"] = r.coins;
  j["frames"] = r.frames;
  return j.dump();
}

void WatchRuns(const RunOptions& options) {
  state().options = options;
  engine::SceneManager::OnSceneLoaded(Watch);
}

bool RunOver() {
  const State& s = state();
  if (s.options.stopAtLevelEnd && s.outcome != "unfinished") return true;
  if (s.options.maxSeconds && engine::Time::time() >= *s.options.maxSeconds) return true;
  return s.options.frames > 0 && engine::Time::frameCount() >= s.options.frames;
}

LevelResult CurrentResult() {
  LevelResult r;
  r.level = GameDataBase::GetCurrentLevel();
  r.outcome = state().outcome;
  r.frames = engine::Time::frameCount();
  r.coins = GameDataBase::GetNumberCoin();
  if (const SystemQuest* quests = engine::FindObjectOfType<SystemQuest>()) {
    r.timeLeft = quests->Time_Current_To_Finish;
    r.questsCompleted = quests->Count_QUEST_COMPLETED;
    r.questCount = quests->Count_Quest;
  }
  return r;
}

int LevelCount() {
  const GamePlayController* controller = engine::FindObjectOfType<GamePlayController>();
  return controller ? static_cast<int>(controller->List_Level.size()) : 0;
}

}  // namespace app
