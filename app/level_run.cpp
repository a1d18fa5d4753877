/*
 * Follows the outcome of a run across scene loads and tells the main loop when to stop. WatchRuns
 * keeps the options in one shared State and hooks Watch into scene loading; Watch resets that
 * state for each gameplay scene and adds listeners that write the outcome. Each frame main's
 * system calls ReportLevelEnd and then RunOver, which read it. A win that goes on to another level
 * waits in the state until the next gameplay scene loads, while CurrentResult gathers its figures
 * from the live scene.
 */
#include "app/level_run.h"

#include <algorithm>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "app/run_watch.h"
#include "game/autopilot/autopilot.h"
#include "game/economy/game_data_base.h"
#include "game/economy/level_best.h"
#include "game/economy/level_stars.h"
#include "game/quest/system_quest.h"
#include "game/replay/run_log.h"
#include "game/session/gameplay_controller.h"
#include "game/session/level_controller.h"
#include "game/session/manager_object_gameplay.h"
#include "game/vehicle/car_health.h"

namespace app {

namespace {

// `options` and `won` outlive a scene load; the outcome, the report flag, the coins at the start
// and the start position are set anew for each gameplay scene.
struct State {
  RunOptions options;
  std::string outcome = "unfinished";
  bool endReported = false;
  int coinsAtStart = 0;
  engine::Vector3 start{0, 0, 0};
  int levelWon = 0;
  std::optional<LevelResult> won;  // a win going on to the next level, its coins not yet read
};

// The buttons that take the autopilot from a win to the next level: the reward screens
// that open over the win panel are closed, then Next Level.
const char* const kOnToNextLevel[] = {"Button_Close_Daily_Reward", "Button_Hide_Lucky_Spin", "Button_Next_Level"};

// With throughLevel 5, a win of level 4 goes on and a win of level 5 ends the run. With 0, or
// after a defeat, nothing goes on.
bool GoesOn(const State& s) {
  // The level won, not the stored one: the win stores the next.
  return s.options.throughLevel > 0 && s.outcome == "win" && s.levelWon < s.options.throughLevel;
}
State& state() {
  static State s;
  return s;
}

// Scenes without a GamePlayController return early and leave the state as it is, so a waiting win
// survives a scene in between.
void Watch(engine::Scene&) {
  GamePlayController* controller = engine::FindObjectOfType<GamePlayController>();
  if (!controller) return;
  State& s = state();
  // The other figures of this win were taken when it happened, while its scene's objects were
  // there; only the coins are read again. With 100 coins at the win and a bonus of 50, the
  // reported result says 150.
  if (s.won) {
    // The win panel's button stored the next level and loaded this scene: the bonus
    // of the level won is in the store now.
    s.won->coins = GameDataBase::GetNumberCoin();
    if (s.options.onLevelWon) s.options.onLevelWon(*s.won);
    s.won.reset();
  }
  // Without this reset a "defeat" from the scene before would still stand, and RunOver could end
  // the new level on its first frame.
  s.outcome = "unfinished";
  s.endReported = false;
  s.coinsAtStart = GameDataBase::GetNumberCoin();
  s.start = ManagerObjectGameplay::Get_Position_Car();
  if (s.options.watchCar) engine::GameObject::Create("Run Watch").AddComponent<RunWatch>();
  // The order inside matters: GoesOn and CurrentResult both read the outcome, and GoesOn the level
  // won, so these are written first.
  controller->Event_Game_Win.AddListener([] {
    State& st = state();
    st.outcome = "win";
    st.levelWon = GamePlayController::INSTANCE()->Level_Played();
    if (GoesOn(st)) st.won = CurrentResult();
  });
  controller->Event_Game_Defeat.AddListener([] { state().outcome = "defeat"; });
  controller->Event_Game_Lose.AddListener([] { state().outcome = "lose"; });
  // A revive reopens the level: the next ReportLevelEnd clears endReported, and a second end is
  // reported again.
  controller->Event_Game_Reviail.AddListener([] { state().outcome = "unfinished"; });
  if (s.options.replay) engine::GameObject::Create("Replay").AddComponent<replay::ReplayButtons>();
  if (s.options.autoplay) {
    auto& pilot = engine::GameObject::Create("Autopilot").AddComponent<Autopilot>();
    const std::string& style = s.options.autoplayStyle;
    // Each style adds to the one before: "precise" sets none of the three, "keys" the first,
    // "guided" the first two and "touch" all three.
    pilot.Keys = style == "keys" || style == "guided" || style == "touch";
    pilot.Guided = style == "guided" || style == "touch";
    pilot.Publish = style == "touch";
    if (s.options.throughLevel > 0)
      pilot.Buttons_To_Press.insert(pilot.Buttons_To_Press.end(), std::begin(kOnToNextLevel), std::end(kOnToNextLevel));
  }
}

}  // namespace

// ordered_json keeps the order of insertion, so these statements fix the order of the keys, and
// dump() without an indent keeps it all on one line.
std::string ToJson(const LevelResult& r) {
  nlohmann::ordered_json j;
  j["level"] = r.level;
  j["outcome"] = r.outcome;
  j["time_left"] = r.timeLeft;
  j["quests_completed"] = r.questsCompleted;
  j["quest_count"] = r.questCount;
  j["coins"] = r.coins;
  j["coins_at_start"] = r.coinsAtStart;
  j["frames"] = r.frames;
  j["car_hidden_s"] = r.carHiddenSeconds;
  j["tow_max_roll_deg"] = r.towMaxRollDegrees;
  j["tow_overlap_frames"] = r.towOverlapFrames;
  j["stars"] = r.stars;
  j["best_stars"] = r.bestStars;
  // Two numbers in braces become a JSON array, [x, z].
  j["start"] = {r.startX, r.startZ};
  j["hits"] = r.hits;
  j["losses"] = r.losses;
  return j.dump();
}

void WatchRuns(const RunOptions& options) {
  state().options = options;
  engine::SceneManager::OnSceneLoaded(Watch);
}

// Any one of the three limits is enough. main counts --frames in its own loops and leaves
// options.frames at 0, so here that limit is off for its runs.
bool RunOver() {
  const State& s = state();
  if (s.options.stopAtLevelEnd && s.outcome != "unfinished" && !GoesOn(s)) return true;
  if (s.options.maxSeconds && engine::Time::time() >= *s.options.maxSeconds) return true;
  return s.options.frames > 0 && engine::Time::frameCount() >= s.options.frames;
}

// Reports on the change from going on to ended: of three calls that see "unfinished", "win",
// "win", only the second calls onLevelEnd.
void ReportLevelEnd() {
  State& s = state();
  const bool ended = s.outcome != "unfinished" && !GoesOn(s);
  if (ended && !s.endReported && s.options.onLevelEnd) s.options.onLevelEnd(CurrentResult());
  // Set even when no onLevelEnd was given, so LevelEndReported then means only that the end was
  // noticed.
  s.endReported = ended;
}

bool LevelEndReported() { return state().endReported; }

// An object the scene lacks leaves its fields at their defaults. Without a controller the level is
// the stored current one.
LevelResult CurrentResult() {
  LevelResult r;
  const GamePlayController* controller = engine::FindObjectOfType<GamePlayController>();
  r.level = controller ? controller->Level_Played() : GameDataBase::GetCurrentLevel();
  r.losses = controller ? controller->Losses() : 0;
  r.outcome = state().outcome;
  r.startX = state().start.x;
  r.startZ = state().start.z;
  if (const CarHealth* health = engine::FindObjectOfType<CarHealth>()) r.hits = health->Hits;
  r.frames = engine::Time::frameCount();
  r.coins = GameDataBase::GetNumberCoin();
  r.coinsAtStart = state().coinsAtStart;
  if (const SystemQuest* quests = engine::FindObjectOfType<SystemQuest>()) {
    r.timeLeft = quests->Time_Current_To_Finish;
    r.questsCompleted = quests->Count_QUEST_COMPLETED;
    r.questCount = quests->Count_Quest;
  }
  if (const LevelController* level = engine::FindObjectOfType<LevelController>()) {
    // Needs timeLeft, so the quest block has to come first. For a best of 2 in the store, a win
    // with 3 stars gives bestStars 3, and a defeat, with 0 stars, gives 2.
    if (r.outcome == "win") r.stars = StarsFor(r.timeLeft, level->Star_Times());
    // The store keeps the best once the win has been heard; the run counts either way.
    r.bestStars = std::max(GetLevelBest(r.level).stars, r.stars);
  }
  // With watchCar off there is no RunWatch, and the zeros then mean not measured.
  if (const RunWatch* watch = engine::FindObjectOfType<RunWatch>()) {
    r.carHiddenSeconds = watch->hiddenLongest;
    r.towMaxRollDegrees = watch->towMaxRoll;
    r.towOverlapFrames = watch->towOverlapFrames;
  }
  return r;
}

// Counts what the loaded scene holds, so main asks only after LoadSceneNow.
int LevelCount() {
  const GamePlayController* controller = engine::FindObjectOfType<GamePlayController>();
  return controller ? static_cast<int>(controller->List_Level.size()) : 0;
}

}  // namespace app
