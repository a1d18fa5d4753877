// A run of the gameplay scene as the command line asks for it: how its level ends, the
// autopilot when asked, the end of a headless run at the end of the level, and the run's
// limits in game time and frames.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace app {

struct LevelResult {
  int level = 0;
  std::string outcome = "unfinished";  // "win", "defeat", "lose" or "unfinished"
  float timeLeft = 0;
  int questsCompleted = 0;
  int questCount = 0;
  int coins = 0;         // stored coins when the result was taken (after a win, its bonus paid)
  int coinsAtStart = 0;  // stored coins when the level's scene loaded
  long long frames = 0;
  float carHiddenSeconds = 0;      // longest stretch the gameplay camera could not see the car
  float towMaxRollDegrees = 0;     // largest roll of a towed car
  long long towOverlapFrames = 0;  // frames a towed car's box overlapped the car's
  int stars = 0;                   // of this run: 1 to 3 for a win, else 0
  int bestStars = 0;               // the level's best, this run included
  float startX = 0, startZ = 0;    // where the car stood when the level's scene was set up
  int hits = 0;                    // hits that cost the car hit points
  int losses = 0;                  // the level's losses (one a wreck or struck pedestrian)
};

// One line of JSON.
std::string ToJson(const LevelResult& result);

struct RunOptions {
  bool autoplay = false;
  bool replay = false;  // a recorded run makes the presses (replay::ReplayButtons)
  std::string autoplayStyle = "precise";
  bool stopAtLevelEnd = false;  // headless: the run ends with its level
  // With autoplay: a win below this level goes on to the next one through the win
  // panel's Next Level button; 0: every level ends the run.
  int throughLevel = 0;
  // Called with each level won on the way (the level's scene is about to be replaced);
  // the run's last level is read with CurrentResult.
  std::function<void(const LevelResult&)> onLevelWon;
  // Called by ReportLevelEnd once the level has ended (won, out of time or lost; not a win
  // that goes on to the next level): once an end, again after a revive and a new end.
  std::function<void(const LevelResult&)> onLevelEnd;
  std::optional<double> maxSeconds;
  long long frames = 0;  // 0: no limit
  // What the camera shows of the car, measured every frame (RunWatch); benchmarks that
  // time the game's own frame leave it out.
  bool watchCar = true;
};

// Hooks into every scene load from now on: each gameplay scene gets its outcome watched
// and, with autoplay, the autopilot. Call once, before the first scene.
void WatchRuns(const RunOptions& options);
// Whether the run has reached a limit or its level's end (when that ends it).
bool RunOver();
// Calls onLevelEnd if the level has ended since the last call; once a frame, before RunOver.
void ReportLevelEnd();
// Whether the level's end has been reported and the level has not gone on since.
bool LevelEndReported();
// The level's state now; read it while the scene is still loaded.
LevelResult CurrentResult();
// The number of level objects of the loaded gameplay scene, 0 when there is none.
int LevelCount();

}  // namespace app
