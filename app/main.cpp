// errand-city: reads the command line and the settings, opens the data directory, the
// display and the first scene, and runs the main loop until the player quits, the level
// ends (headless) or a limit is reached.
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "app/command_line.h"
#include "app/level_run.h"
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
#include "engine/core/settings.h"
#include "engine/core/stop_signals.h"
#include "engine/render/platform.h"
#include "engine/render/screenshot.h"
#include "game/city/level_check.h"
#include "game/economy/game_data_base.h"
#include "game/misc/frame_rate_overlay.h"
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

int Play(const app::CommandLine& cl) {
  Devices devices(cl.headless);
  app::AddScenesToBuild();
  const std::string first = app::FirstScene(cl.scene.value_or(""), cl.level.has_value());
  StoredLevel stored;
  if (cl.level) stored.Set(*cl.level);

  app::RunOptions run;
  run.autoplay = cl.autoplay;
  run.autoplayStyle = cl.autoplayStyle;
  // A window stays open at the end of a level for the player, except on an autopilot
  // run through levels, which ends after its last level as it does headless.
  run.stopAtLevelEnd = cl.headless || cl.through.has_value();
  run.maxSeconds = cl.maxSeconds;
  run.throughLevel = cl.through.value_or(0);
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
  if (cl.level && first == app::kGamePlayScene && *cl.level > app::LevelCount()) {
    stored.Restore();
    throw std::runtime_error("--level " + std::to_string(*cl.level) + ": the GamePlay scene has " +
                             std::to_string(app::LevelCount()) + " levels");
  }

  int code = 0;
  if (cl.screenshot) {
    code = TakeScreenshot(*cl.screenshot, cl.frames);
  } else if (cl.headless) {
    // Headless frames advance a fixed 1/60 s each, as fast as the CPU allows: runs repeat
    // exactly.
    for (long long n = 0; !Runtime::quitRequested() && !StopSignals::Received() && (cl.frames == 0 || n < cl.frames);
         ++n)
      Runtime::Step(kHeadlessFrame);
  } else {
    Runtime::Run(cl.frames);
  }
  if (cl.resultJson && !app::LevelEndReported()) std::cout << app::ToJson(app::CurrentResult()) << std::endl;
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
    if (cl.seed) Random::InitState(*cl.seed);
    // The player's progress: a store that cannot be opened stops the start here.
    Prefs::Open(Prefs::DefaultFile());
    int code = cl.validateLevels ? ValidateLevels() : Play(cl);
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
    return 1;
  }
}
