// errand-city: reads the command line and the settings, opens the data directory, the
// display and the first scene, and runs the main loop until the player quits, the level
// ends (headless) or a limit is reached.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>

#include "app/command_line.h"
#include "app/level_run.h"
#include "app/page_hooks.h"
#include "app/pose_log.h"
#include "app/scenes.h"
#include "engine/audio/audio.h"
#include "engine/core/data_dir_lock.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_shown.h"
#include "engine/core/settings.h"
#include "engine/core/stop_signals.h"
#include "engine/input/input.h"
#include "engine/render/platform.h"
#include "engine/render/screenshot.h"
#include "game/session/level_check.h"
#include "game/economy/game_data_base.h"
#include "game/misc/frame_rate_overlay.h"
#include "game/replay/best_runs.h"
#include "game/replay/run_log.h"
#include "game/session/level_controller.h"
#include "game/ui/immortal_canvas.h"

namespace {

using namespace engine;

constexpr float kHeadlessFrame = 1.0f / 60.0f;
constexpr const char* kSaveFailed = "Progress could not be saved: the disk is full";

// Draws `frames` frames (5 when not given), then saves the next one.
int TakeScreenshot(const std::filesystem::path& file, long long frames) {
  Runtime::StepFrames(frames > 0 ? static_cast<int>(frames) : 5);
  bool ok = false;
  Screenshot::Capture(file.string(), [&](bool done, const std::string&) { ok = done; });
  Runtime::StepFrames(2);
  return ok ? 0 : 1;
}

// The display and the sound device for the run; closed again when it goes.
struct Devices {
  explicit Devices(bool headless) {
    Display::Init(DisplayOptions::FromSettings(headless ? DisplayMode::Headless : DisplayMode::Window));
    Audio::Init(headless ? AudioDevice::Null : AudioDevice::Default);
  }
  ~Devices() {
    Runtime::Reset();
    Audio::Shutdown();
    Display::Shutdown();
  }
};

// The stored current level, put back when a run refuses the level it was given.
class StoredLevel {
 public:
  void Set(int level) {
    had_ = Prefs::HasKey(GameDataBase::current_level);
    if (had_) previous_ = Prefs::GetInt(GameDataBase::current_level);
    SetSavedInt(GameDataBase::current_level, level);
  }
  void Restore() const {
    if (had_)
      Prefs::SetInt(GameDataBase::current_level, previous_);
    else
      Prefs::DeleteKey(GameDataBase::current_level);
  }

 private:
  bool had_ = false;
  std::int64_t previous_ = 0;
};

int ValidateLevels() {
  Devices devices(true);
  app::AddScenesToBuild();
  SceneManager::LoadSceneNow(app::FirstScene(app::kGamePlayScene));
  const std::vector<std::string> problems = CheckLevels();
  for (const std::string& line : problems) std::cout << line << "\n";
  if (problems.empty()) std::cout << "OK: all " << app::LevelCount() << " levels are playable\n";
  return problems.empty() ? 0 : 1;
}

// The frames of a replay, each as long as it was recorded, in a window at the pace they
// were played; the replay ends where the recording did, if its level has not ended first.
void RunReplay(const replay::RunFile& run, bool headless, long long frames) {
  using Clock = std::chrono::steady_clock;
  auto due = Clock::now();
  const auto recorded = static_cast<long long>(run.frameSeconds.size());
  for (long long n = 0;
       !Runtime::quitRequested() && !StopSignals::Received() && n < recorded && (frames == 0 || n < frames); ++n) {
    const float seconds = run.frameSeconds[static_cast<std::size_t>(n)];
    Runtime::Step(seconds);
    if (headless) continue;
    due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(seconds));
    std::this_thread::sleep_until(due);
  }
}

int Play(const app::CommandLine& cl, const std::optional<replay::RunFile>& replayed) {
  Devices devices(cl.headless);
  app::AddScenesToBuild();
  const std::optional<int> level = replayed ? std::optional<int>(replayed->level) : cl.level;
  const std::string first = app::FirstScene(cl.scene.value_or(""), level.has_value());
  StoredLevel stored;
  if (level) stored.Set(*level);

  app::RunOptions run;
  run.autoplay = cl.autoplay;
  run.replay = replayed.has_value();
  run.autoplayStyle = cl.autoplayStyle;
  // A window stays open at the end of a level for the player, except on an autopilot
  // run through levels and a replay, which end after their last level as headless.
  run.stopAtLevelEnd = cl.headless || cl.through.has_value() || replayed;
  run.maxSeconds = cl.maxSeconds;
  run.throughLevel = replayed ? replayed->through : cl.through.value_or(0);
  if (cl.resultJson) {
    // The line when the level ends, not only at exit: a window stays open after it, and in
    // the browser the run never returns.
    run.onLevelWon = run.onLevelEnd = [](const app::LevelResult& r) { std::cout << app::ToJson(r) << std::endl; };
  }
  app::WatchRuns(run);
  // A full disk keeps the game going; the player hears of it once.
  Prefs::OnSaveFailed([](const StoreError&) {
    if (ImmortalCanvas::IsActive()) ImmortalCanvas::Instance()->ShowTextInfo(kSaveFailed);
  });
  // The frame-rate overlay in every scene (F3, or the setting display.show_fps).
  SceneManager::OnSceneLoaded([](Scene&) { GameObject::Create("Frame Rate").AddComponent<FrameRateOverlay>(); });
  if (!Runtime::HasSystem("app.run_limits"))
    Runtime::AddSystem(Stage::Present, "app.run_limits", [] {
      app::ReportLevelEnd();
      if (app::RunOver()) Runtime::Quit();
    });
  SceneManager::LoadSceneNow(first);
  if (level && first == app::kGamePlayScene && *level > app::LevelCount()) {
    stored.Restore();
    throw std::runtime_error("--level " + std::to_string(*level) + ": the GamePlay scene has " +
                             std::to_string(app::LevelCount()) + " levels");
  }
  if (replayed) {
    // The level as it is built now must be the one recorded.
    const LevelController* played = FindObjectOfType<LevelController>();
    try {
      replay::CheckMatches(*replayed, "\"" + cl.replay->string() + "\"", ERRAND_VERSION, played ? played->Level : 0,
                           played ? replay::LevelDigest(*played) : 0);
    } catch (const replay::RunFileError&) {
      stored.Restore();
      throw;
    }
  }

  if (cl.poseLog) app::StartPoseLog(*cl.poseLog);
  int code = 0;
  if (cl.screenshot) {
    code = TakeScreenshot(*cl.screenshot, cl.frames);
  } else if (replayed) {
    Input::IgnoreDevices(true);  // no player: the recorded presses and axes only
    RunReplay(*replayed, cl.headless, cl.frames);
  } else if (cl.headless) {
    // Headless frames advance a fixed 1/60 s each, as fast as the CPU allows: runs repeat
    // exactly.
    for (long long n = 0; !Runtime::quitRequested() && !StopSignals::Received() && (cl.frames == 0 || n < cl.frames);
         ++n) {
      Runtime::Step(kHeadlessFrame);
      NoteSceneShown();
    }
  } else {
    Runtime::Run(cl.frames);
  }
  const app::LevelResult result = app::CurrentResult();
  if (cl.resultJson && !app::LevelEndReported()) std::cout << app::ToJson(result) << std::endl;
  if (cl.record) {
    replay::RunFile recorded = replay::Recorded();
    recorded.outcome = result.outcome;
    recorded.timeLeft = result.timeLeft;
    replay::WriteRunFile(*cl.record, recorded);
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // First, so that a signal at any later point ends the run cleanly.
  StopSignals::Install();
  app::CommandLine cl;
  try {
    cl = app::CommandLine::Parse(argc, argv);
  } catch (const app::CommandLineError& e) {
    std::cerr << "errand-city: " << e.what() << "\n";
    return 2;
  }
  if (cl.help) {
    std::cout << app::CommandLine::Usage();
    return 0;
  }
  if (cl.version) {
    std::cout << "errand-city " << ERRAND_VERSION << "\n";
    return 0;
  }
  if (cl.screenshot) {
    // Refused before the run: a long level would otherwise end on it.
    if (const std::string refused = Screenshot::Refusal(cl.screenshot->string()); !refused.empty()) {
      std::cerr << "errand-city: --screenshot " << cl.screenshot->string() << ": " << refused << "\n";
      return 2;
    }
  }
  try {
    DataDir::path(cl.dataDir ? *cl.dataDir : DataDir::Default());
    std::filesystem::create_directories(DataDir::path());
    // Held until the process ends: a second copy on the same saves is refused here.
    DataDirLock::Acquire(DataDir::path());
    Log::OpenFile(DataDir::path() / "errand-city.log");
    // A file named on the command line must be there; the default one may be missing.
    Settings::Load(cl.config ? *cl.config : Settings::DefaultFile(), cl.settings, cl.config.has_value());
    Assets::root(ERRAND_ASSETS_DIR);
    // A run file is read, and refused, before anything of the run starts.
    std::optional<replay::RunFile> replayed;
    if (cl.replay) {
      replayed = replay::ReadRunFile(*cl.replay);
      replay::CheckReplayable(*replayed, "\"" + cl.replay->string() + "\"", ERRAND_VERSION, kLastLevel);
    }
    // Every run has a seed, so that a recording can repeat it.
    const std::uint32_t seed = replayed ? replayed->seed : cl.seed ? *cl.seed : std::random_device{}();
    Random::InitState(seed);
    if (replayed) {
      replay::StartReplay(*replayed);
    } else {
      replay::RunFile header;
      header.gameVersion = ERRAND_VERSION;
      header.level = cl.level.value_or(0);
      header.through = cl.through.value_or(0);
      header.seed = seed;
      replay::StartRecording(std::move(header));
    }
    replay::KeepBestRuns(ERRAND_VERSION);
    // The player's progress: a store that cannot be opened stops the start here.
    Prefs::Open(Prefs::DefaultFile());
    int code = cl.validateLevels ? ValidateLevels() : Play(cl, replayed);
    Prefs::Close();
    if (const int signal = StopSignals::Received()) {
      Log::Info("stopped by signal " + std::to_string(signal));
      code = 128 + signal;  // as a shell reports a run ended by a signal
    }
    Log::CloseFile();
    return code;
  } catch (const std::exception& e) {
    // Bad settings, an unusable store or display, a scene or level that is not there:
    // one clear line, and no progress touched.
    Log::Error(e.what());  // to the console and the log file
    app::TellPageStartFailed(e.what());
    return 1;
  }
}
