/*
 * Turns a win into the level's stored result and its best-run file, and puts a ghost of that run
 * on the road when the level is loaded again. KeepBestRuns stores the version string and hooks
 * Attach to scene loads; Attach subscribes OnWin to the scene's controller and calls AddGhost
 * unless a replay is on or the ghost is switched off. OnWin writes the file that AddGhost reads,
 * and a RunFileError on either side is logged so that play goes on.
 */
#include "game/replay/best_runs.h"

#include <system_error>

#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/settings.h"
#include "game/economy/level_best.h"
#include "game/economy/level_stars.h"
#include "game/quest/system_quest.h"
#include "game/replay/ghost_car.h"
#include "game/replay/run_log.h"
#include "game/session/manager_object_gameplay.h"
#include "game/session/gameplay_controller.h"
#include "game/session/level_controller.h"

namespace replay {

namespace {

std::string& version() {
  static std::string v;
  return v;
}

void OnWin() {
  if (Replaying()) return;
  const LevelController* level = engine::FindObjectOfType<LevelController>();
  const SystemQuest* quests = engine::FindObjectOfType<SystemQuest>();
  if (!level || !quests || level->Level <= 0) return;
  const float timeLeft = quests->Time_Current_To_Finish;
  // Read before RecordLevelWin stores this win; read afterwards, the run would be weighed against
  // itself.
  const LevelBest before = GetLevelBest(level->Level);
  RecordLevelWin(level->Level, StarsFor(timeLeft, level->Star_Times()), timeLeft);
  // Only a strictly better time goes on: with 40 s kept, another 40 s leaves the file alone and 41
  // s replaces it. A first win goes on whatever its time.
  if (before.Won() && timeLeft <= before.timeLeft) return;
  // The level's best run: its track for the ghost, and its inputs when they replay it.
  RunFile best;
  const RunFile recorded = RecordedThroughNow();
  best.gameVersion = version();
  best.level = level->Level;
  best.seed = recorded.seed;
  best.levelDigest = LevelDigest(*level);
  best.outcome = "win";
  best.timeLeft = timeLeft;
  best.track = recorded.track;
  // Inputs can be replayed only from the run's first frame, and here only for a single level.
  // Otherwise these lists stay empty and CheckReplayable refuses the file, though its track still
  // serves the ghost.
  if (RecordedFromLevelStart() && recorded.through == 0) {
    best.frameSeconds = recorded.frameSeconds;
    best.axes = recorded.axes;
    best.presses = recorded.presses;
  }
  try {
    WriteRunFile(BestRunFile(level->Level), best);
  } catch (const RunFileError& e) {
    engine::Log::Error(std::string("best run not kept: ") + e.what());
  }
}

// The level's best run, driven by the ghost, when the level is played again.
void AddGhost() {
  const LevelController* level = engine::FindObjectOfType<LevelController>();
  engine::Transform* car = ManagerObjectGameplay::Get_Transform_Car();
  if (!level || !car || level->Level <= 0) return;
  const std::filesystem::path file = BestRunFile(level->Level);
  // Having no kept run is no error, so it ends quietly; the error_code form keeps exists from
  // throwing.
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  try {
    RunFile best = ReadRunFile(file);
    // A track of another game version still drives the same streets; another level's
    // or a changed level's does not.
    CheckMatches(best, "\"" + file.string() + "\"", best.gameVersion, level->Level, LevelDigest(*level));
    const float timeLeft = best.timeLeft;
    if (GhostCar::Create(car->gameObject(), std::move(best.track)))
      engine::Log::Info("ghost: level " + std::to_string(level->Level) + "'s best run, " +
                        std::to_string(static_cast<int>(timeLeft)) + " s left");
  } catch (const RunFileError& e) {
    engine::Log::Warning(std::string("no ghost: ") + e.what());
  }
}

void Attach(engine::Scene&) {
  GamePlayController* controller = engine::FindObjectOfType<GamePlayController>();
  if (!controller) return;
  controller->Event_Game_Win.AddListener(OnWin);
  if (!Replaying() && GhostCar::Enabled()) AddGhost();
}

}  // namespace

void KeepBestRuns(const std::string& gameVersion) {
  version() = gameVersion;
  engine::SceneManager::OnSceneLoaded(Attach);
}

std::filesystem::path BestRunFile(int level) {
  return engine::DataDir::path() / "runs" / ("level-" + std::to_string(level) + ".run");
}

}  // namespace replay
