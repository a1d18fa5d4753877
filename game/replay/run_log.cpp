/*
 * Records the run being played and feeds a stored one back, both through the single Log that log()
 * returns. StartRecording installs the hooks that note axes, clicks and scene loads, while
 * RecordFrame adds one entry a frame and Track samples the car. StartReplay answers the input
 * manager from the stored axes; PressEarly and then PressDirect make the stored presses. Frames
 * count from 1, so frame n belongs to entry n - 1 of the per-frame lists.
 */
#include "game/replay/run_log.h"

#include <cmath>

#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "game/quest/system_quest.h"
#include "game/session/gameplay_controller.h"
#include "game/session/level_controller.h"
#include "game/session/manager_object_gameplay.h"
#include "game/vehicle/input_manager.h"

namespace replay {

namespace {

struct Log {
  bool recording = false;
  RunFile run;
  Axes read;                         // the axes the car read last
  std::int64_t levelFirstFrame = 0;  // the frame the gameplay scene playing now loaded in
  float levelTime = 0;               // seconds of the level's own time since its mission started
  bool full = false;                 // the recording reached its limit and stopped

  bool replaying = false;
  RunFile replay;
  // The first stored press not yet dealt with. PressEarly and PressDirect share it, and it only
  // moves forward.
  std::size_t nextPress = 0;
  bool escapeHeld = false;
};
// One instance for the program, which lets the hooks below be lambdas that capture nothing.
Log& log() {
  static Log l;
  return l;
}

std::int64_t Frame() { return engine::Time::frameCount(); }

// The ghost's track: the car's pose every kTrackStep of the level's time, from the
// moment its mission starts.
void Track() {
  Log& l = log();
  const GamePlayController* controller = engine::FindObjectOfType<GamePlayController>();
  engine::Transform* car = ManagerObjectGameplay::Get_Transform_Car();
  if (!controller || !car || !controller->IS_START_UPDATE_GAME) return;
  // Time starts to count only once the first pose is in, so pose 0 lies at 0 s of the mission.
  if (!l.run.track.empty()) l.levelTime += engine::Time::deltaTime();
  // Adds as many poses as have come due, so that place i always means i * kTrackStep: with one
  // pose kept, a jump from 0.1 to 0.5 s adds those for 0.2 and 0.4, both at the car's present
  // place. The small allowance keeps float rounding from delaying a pose by a frame.
  while (l.levelTime + 1e-4f >= static_cast<float>(l.run.track.size()) * kTrackStep &&
         l.run.track.size() < kMaxFrames) {
    const engine::Vector3 p = car->position();
    l.run.track.push_back({p.x, p.y, p.z, car->eulerAngles().y});
  }
}

void RecordFrame() {
  Log& l = log();
  if (l.run.frameSeconds.size() >= kMaxFrames) {
    // The flag is set right after, so the warning appears once. It also stops the recording of
    // clicks, while Track carries on.
    if (!l.full) engine::Log::Warning("recording: the run is longer than an hour; the rest is not recorded");
    l.full = true;
  } else {
    l.run.frameSeconds.push_back(engine::Time::unscaledDeltaTime());
    l.run.axes.push_back(l.read);
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape))
      l.run.presses.push_back({static_cast<std::uint32_t>(Frame()), PressKind::Escape, {}});
  }
  Track();
}

void LevelLoaded(engine::Scene&) {
  if (!engine::FindObjectOfType<GamePlayController>()) return;
  Log& l = log();
  // A scene loaded before the first frame, at count 0, gives 1, which is what
  // RecordedFromLevelStart looks for.
  l.levelFirstFrame = Frame() + 1;
  l.levelTime = 0;
  // The track belongs to one level and starts afresh, while frames and presses run on across
  // levels.
  l.run.track.clear();
  // The run's own level: the scene loaded before its first frame.
  if (Frame() == 0)
    if (const LevelController* level = engine::FindObjectOfType<LevelController>())
      l.run.levelDigest = LevelDigest(*level);
}

// The named button, if it is shown and takes presses now.
engine::Button* ShownButton(const std::string& name) {
  for (engine::Button* b : engine::FindObjectsOfType<engine::Button>())
    if (b->gameObject().name() == name && b->isActiveAndEnabled() && b->IsInteractable()) return b;
  return nullptr;
}

void PressNamed(const replay::Press& p) {
  if (engine::Button* b = ShownButton(p.button)) {
    b->Click();
    return;
  }
  engine::Log::Warning("replay: frame " + std::to_string(p.frame) + " presses " + p.button +
                       ", which is not shown: the run has gone another way");
}

// Pointer presses and Escape, as the UI and the keys make them: before the updates.
void PressEarly() {
  Log& l = log();
  // Releases the Escape pressed in the frame before, so a recorded press is held for one frame
  // only.
  if (l.escapeHeld) {
    engine::Input::ApplyKey(engine::KeyCode::Escape, false);
    l.escapeHeld = false;
  }
  const auto frame = static_cast<std::uint32_t>(Frame());
  while (l.nextPress < l.replay.presses.size() && l.replay.presses[l.nextPress].frame < frame) ++l.nextPress;
  // Walks with its own index and leaves nextPress at this frame, so that PressDirect still finds
  // the Direct presses.
  for (std::size_t i = l.nextPress; i < l.replay.presses.size() && l.replay.presses[i].frame == frame; ++i) {
    const replay::Press& p = l.replay.presses[i];
    if (p.kind == PressKind::Escape) {
      engine::Input::ApplyKey(engine::KeyCode::Escape, true);
      l.escapeHeld = true;
    } else if (p.kind == PressKind::Pointer) {
      PressNamed(p);
    }
  }
}

}  // namespace

void StartRecording(RunFile header) {
  Log& l = log();
  l.recording = true;
  l.run = std::move(header);
  InputManager::OnRead = [](float x, float y) { log().read = {x, y}; };
  engine::Button::OnAnyClick([](engine::Button& b, bool byPointer) {
    Log& lg = log();
    // Clicks made by a replay are not recorded as new ones.
    if (lg.full || lg.replaying) return;
    lg.run.presses.push_back({static_cast<std::uint32_t>(Frame()), byPointer ? PressKind::Pointer : PressKind::Direct,
                              b.gameObject().name()});
  });
  engine::Runtime::AddSystem(engine::Stage::Present, "replay.record", RecordFrame);
  // Has to be hooked before the first level loads, or the run would get no level digest.
  engine::SceneManager::OnSceneLoaded(LevelLoaded);
}

const RunFile& Recorded() { return log().run; }

RunFile RecordedThroughNow() {
  const Log& l = log();
  // Works on a copy: the log itself gets this frame's entry from RecordFrame later, and adding it
  // here would count the frame twice.
  RunFile run = l.run;
  // This frame's own entry is written at its end; a press made in it is already listed.
  if (!l.full && static_cast<std::int64_t>(run.frameSeconds.size()) < Frame()) {
    run.frameSeconds.push_back(engine::Time::unscaledDeltaTime());
    run.axes.push_back(l.read);
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape))
      run.presses.push_back({static_cast<std::uint32_t>(Frame()), PressKind::Escape, {}});
  }
  return run;
}

bool RecordedFromLevelStart() {
  const Log& l = log();
  return l.recording && !l.full && l.levelFirstFrame == 1;
}

void StartReplay(RunFile run) {
  Log& l = log();
  l.replaying = true;
  l.replay = std::move(run);
  l.nextPress = 0;
  InputManager::Replayed = [](float& x, float& y) {
    const RunFile& r = log().replay;
    // Frame 1 reads entry 0. Before the run and past its end the axes are zero.
    const std::int64_t i = Frame() - 1;
    const Axes a =
        i >= 0 && i < static_cast<std::int64_t>(r.axes.size()) ? r.axes[static_cast<std::size_t>(i)] : Axes{};
    x = a.horizontal;
    y = a.vertical;
    return true;
  };
  engine::Runtime::AddSystem(engine::Stage::PreUpdate, "replay.press", PressEarly);
}

bool Replaying() { return log().replaying; }

// Must be called after PressEarly within a frame: it moves nextPress past all of the frame's
// presses, Pointer and Escape included.
void PressDirect() {
  Log& l = log();
  const auto frame = static_cast<std::uint32_t>(Frame());
  const auto& presses = l.replay.presses;
  while (l.nextPress < presses.size() && presses[l.nextPress].frame < frame) ++l.nextPress;
  for (; l.nextPress < presses.size() && presses[l.nextPress].frame == frame; ++l.nextPress)
    if (presses[l.nextPress].kind == PressKind::Direct) PressNamed(presses[l.nextPress]);
}

std::int64_t FrameNow() { return Frame(); }

// Kept runs carry this number, so changing what goes in, or its order, makes CheckMatches refuse
// the files already written.
std::uint32_t LevelDigest(const LevelController& level) {
  // FNV-1a over the level's numbers, each to the millimetre.
  std::uint32_t h = 2166136261u;
  auto add = [&](float v) {
    // Rounded before hashing, so 12.5 enters as 12500 and a change too small to alter the rounded
    // value leaves the digest alone.
    const auto q = static_cast<std::int64_t>(std::llround(static_cast<double>(v) * 1000.0));
    // Bytes are taken by shifting, lowest first, so the digest does not depend on the machine's
    // byte order.
    for (int i = 0; i < 8; ++i) {
      h ^= static_cast<std::uint8_t>(static_cast<std::uint64_t>(q) >> (8 * i));
      h *= 16777619u;
    }
  };
  add(static_cast<float>(level.Level));
  if (const SystemQuest* quests = level.GetComponent<SystemQuest>()) {
    add(quests->Const_Time_Finish_Level);
    add(static_cast<float>(quests->List_Quest.size()));
  }
  if (level.Point_Start_Of_CAR) {
    const engine::Vector3 p = level.Point_Start_Of_CAR->position();
    add(p.x), add(p.y), add(p.z), add(level.Point_Start_Of_CAR->eulerAngles().y);
  }
  for (const auto& zone : level.List_Zone_In_City) {
    if (!zone) continue;
    const engine::Vector3 p = zone->transform().position();
    // Zones count by x, z and turn, in list order; their height is left out.
    add(p.x), add(p.z), add(zone->transform().eulerAngles().y);
  }
  return h;
}

}  // namespace replay
