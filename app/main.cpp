// errand-city: reads the command line and the settings, opens the data directory, the
// display and the first scene, and runs the main loop until the player quits.
#include <filesystem>
#include <iostream>

#include "app/command_line.h"
#include "app/start_scene.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/settings.h"
#include "engine/render/platform.h"
#include "engine/render/screenshot.h"

namespace {

using namespace engine;

int TakeScreenshot(const std::filesystem::path& file) {
  Runtime::StepFrames(5);
  bool ok = false;
  Screenshot::Capture(file.string(), [&](bool done, const std::string&) { ok = done; });
  Runtime::StepFrames(2);
  return ok ? 0 : 1;
}

int Play(const app::CommandLine& cl) {
  Display::Init(DisplayOptions::FromSettings(cl.headless ? DisplayMode::Headless : DisplayMode::Window));
  Audio::Init(cl.headless ? AudioDevice::Null : AudioDevice::Default);
  SceneManager::AddToBuild({"Start", "", app::BuildStartScene});
  SceneManager::LoadSceneNow("Start");
  int code = 0;
  if (cl.screenshot) {
    code = TakeScreenshot(*cl.screenshot);
  } else if (cl.headless) {
    // Headless frames advance a fixed 1/60 s each: runs repeat exactly.
    for (long long n = 0; !Runtime::quitRequested() && (cl.frames == 0 || n < cl.frames); ++n)
      Runtime::Step(1.0f / 60.0f);
  } else {
    Runtime::Run(cl.frames);
  }
  Runtime::Reset();
  Audio::Shutdown();
  Display::Shutdown();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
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
  try {
    DataDir::path(cl.dataDir ? *cl.dataDir : DataDir::Default());
    std::filesystem::create_directories(DataDir::path());
    Log::OpenFile(DataDir::path() / "errand-city.log");
    Settings::Load(cl.config ? *cl.config : Settings::DefaultFile(), cl.settings);
    Assets::root(ERRAND_ASSETS_DIR);
    // The player's progress: a store that cannot be opened stops the start here.
    Prefs::Open(Prefs::DefaultFile());
    const int code = Play(cl);
    Prefs::Close();
    Log::CloseFile();
    return code;
  } catch (const std::exception& e) {
    // Bad settings, an unusable store or display: one clear line, and no progress touched.
    Log::Error(e.what());  // to the console and the log file
    return 1;
  }
}
