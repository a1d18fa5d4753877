// Records the run as it is played, from the process's first frame: each frame's length,
// the axes the car read, every button pressed and Escape, and, for the gameplay scene
// playing now, the car's track for the ghost. Plays a recorded run back in its place:
// the car reads the recorded axes and the recorded presses are made in the frames they
// were made in, so the same seed gives the same run.
#pragma once
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "game/replay/run_file.h"

class LevelController;

namespace replay {

// Starts recording; `header` carries the version, the level, the seed. Call once,
// before the first frame.
void StartRecording(RunFile header);
// The run so far: the whole run's frames, and the track of the level playing now.
const RunFile& Recorded();
// The same, with the frame playing now (a win in the middle of a frame keeps the run up
// to and with the press that won it).
RunFile RecordedThroughNow();
// Whether the recorded frames begin with the level playing now (the first level of a
// run started at it), so that they replay it.
bool RecordedFromLevelStart();

// Plays `run` back: no other input drives the car or presses a button. Call once, before
// the first frame.
void StartReplay(RunFile run);
bool Replaying();
// The replay's presses of the frame now that are made from a behaviour's update, as the
// autopilot made them (the replay's behaviour calls it from its Update).
void PressDirect();

// Makes the replay's presses in each gameplay scene, in its Update: added to the scene
// where the autopilot would be, so that its presses fall where the autopilot's fell.
class ReplayButtons : public engine::Behaviour {
 protected:
  void Update() override { PressDirect(); }
};

// The frame the recording or the replay stands at (1 = the run's first frame).
std::int64_t FrameNow();

// A digest of a level as it was built: its limit, start and zones.
std::uint32_t LevelDigest(const LevelController& level);

}  // namespace replay
