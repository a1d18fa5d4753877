// Frames of the gameplay scene with the autopilot driving: CPU time per frame headless
// on a level of each kind, level 1 in the shipped city beside level 1 in a city three
// times as wide with 88 traffic cars and 96 pedestrians (built by the city builder into
// the benchmark's folder), and level 1 (a road race) in a 1280x720 window under
// whatever GL is there (Mesa's software GL in CI: run under xvfb-run with
// LIBGL_ALWAYS_SOFTWARE=1; skipped when no display can be opened; with no DISPLAY and
// SDL_VIDEODRIVER=offscreen, peak_rss_mb shows whether the off-screen frames are
// paced). Counters: frames per second, simulated seconds per wall second (at 1/60 s a
// frame), a whole frame's mean (frame_ms) and 99th percentile (frame_p99_ms), the frame
// split into the fixed steps (physics and the fixed-step game code), the per-frame game
// code, and drawing with the UI, the physics world's step alone (physics_step_ms, per
// fixed step of 1/50 s), and the draw calls, culled renderers and triangles of a frame
// (counted headless too). A level that ends, whatever its outcome, is loaded again,
// outside the timing. SIGTERM or SIGINT ends the benchmark at the next frame, with the
// store closed.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/level_run.h"
#include "engine/audio/audio.h"
#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/interpolation.h"
#include "engine/core/json_read.h"
#include "engine/physics/rigidbody.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/settings.h"
#include "engine/core/stop_signals.h"
#include "engine/render/platform.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"
#include "game/autopilot/autopilot.h"
#include "game/city/people_walking.h"
#include "game/city/traffic_car.h"
#include "game/economy/game_data_base.h"
#include "game/quest/system_quest.h"
#include "game/session/gameplay_controller.h"
#include "game/session/manager_object_gameplay.h"
#include "game/city/car_in_traffic.h"
#include "tools/city-build/build_scene.h"
#include "tools/city-build/description.h"
#include "tools/city-build/scaled_city.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;

// Where in the frame the time went: stamps taken by systems at the stage boundaries.
struct Split {
  Clock::time_point start, afterFixedSteps, afterUpdate, physicsStart;
  double fixedSteps = 0, update = 0, draw = 0, physics = 0;  // seconds, summed
  bool inStep = false;
  long long physicsSteps = 0;
};
Split& split() {
  static Split s;
  return s;
}
void HookSplit() {
  if (Runtime::HasSystem("bench.split")) return;
  // Registered after the engine's own systems, so each runs last in its stage.
  Runtime::AddSystem(Stage::PreUpdate, "bench.split", [] { split().afterFixedSteps = Clock::now(); });
  Runtime::AddSystem(Stage::LateUpdate, "bench.split.late", [] { split().afterUpdate = Clock::now(); });
  // After the physics world's step, the only other system of its stage.
  Runtime::AddSystem(Stage::Physics, "bench.split.physics", [] {
    Split& s = split();
    if (!s.inStep) return;
    s.physics += std::chrono::duration<double>(Clock::now() - s.physicsStart).count();
    ++s.physicsSteps;
    s.inStep = false;
  });
}

// The last behaviour of the level to join, so its FixedUpdate runs last before the
// physics world's step: the start of the step's time.
class PhysicsStamp : public Behaviour {
 protected:
  void FixedUpdate() override {
    split().physicsStart = Clock::now();
    split().inStep = true;
  }
};

// Every outcome ends a level, as it ends the game's own headless run: all quests done,
// the clock at zero, a struck pedestrian, a wrecked car.
void WatchLevelEnds() {
  static const bool watching = [] {
    app::RunOptions options;
    options.stopAtLevelEnd = true;
    options.watchCar = false;  // not part of the game's frame
    app::WatchRuns(options);
    return true;
  }();
  (void)watching;
}
bool LevelOver() { return !FindObjectOfType<SystemQuest>() || app::RunOver(); }
bool LevelWon() { return app::CurrentResult().outcome == "win"; }

// True, with the benchmark marked, once SIGTERM or SIGINT has come.
bool Stopped(benchmark::State& state) {
  if (StopSignals::Received() == 0) return false;
  state.SkipWithError("stopped by a signal");
  return true;
}

void LoadLevel(int level) {
  SetSavedInt(GameDataBase::current_level, level);
  SceneManager::LoadSceneNow("GamePlay");
  GameObject::Create("Autopilot").AddComponent<Autopilot>();
  GameObject::Create("Physics Stamp").AddComponent<PhysicsStamp>();
}

double ProcessCpuSeconds() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Traffic cars plus pedestrians in the level running now.
int CityLife() {
  int count = static_cast<int>(FindObjectsOfType<PeopleWalking>().size());
  for (const TrafficCar* traffic : FindObjectsOfType<TrafficCar>())
    count += static_cast<int>(traffic->Array_Car_In_Traffic.size());
  return count;
}

// The gameplay scene of the shipped description scaled `tiles` times each way, written
// to `file`. Empty when written, else why not.
std::string BuildScaledScene(int tiles, const std::filesystem::path& file) {
  try {
    std::ifstream in(ERRAND_CITY_DESCRIPTION);
    city_build::CityScale scale;
    scale.tiles = tiles;
    const auto d = city_build::ReadDescription(city_build::ScaledCity(ReadJson(in), scale));
    const city_build::BuiltScene built = city_build::BuildScene(d);
    city_build::WriteSceneFile(file, city_build::SceneJson(*built.world, d.name));
  } catch (const std::exception& e) {
    Runtime::Reset();
    return std::string("scaled city: ") + e.what();
  }
  Runtime::Reset();
  return {};
}

// The display, the sound device, a fresh data folder and the gameplay scene (the
// build's, or with `tiles` above 1 a scaled one) for one benchmark; all closed again
// when it goes.
class Session {
 public:
  // Empty when ready, else why not.
  std::string Open(DisplayMode mode, int tiles = 1, int samples = -1) {
    if (!std::filesystem::is_regular_file(ERRAND_GAMEPLAY_SCENE))
      return "the gameplay scene has not been built (target gameplay_scene)";
    StopSignals::Install();
    // Frames without a telemetry server: nothing listens on the discard port.
    Settings::Set("telemetry.url", "ws://127.0.0.1:9/publish/");
    WatchLevelEnds();
    DisplayOptions o = DisplayOptions::FromSettings(mode);
    o.vsync = false;
    if (samples >= 0) o.samples = samples;
    try {
      Display::Init(o);
    } catch (const DisplayError& e) {
      return std::string("no display: ") + e.what();
    }
    open_ = true;
    Audio::Init(AudioDevice::Null);
    dir_ = std::filesystem::temp_directory_path() / ("errand-gameplay-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    DataDir::path(dir_);
    std::filesystem::create_directories(dir_);
    Assets::root(ERRAND_ASSETS_DIR);
    std::filesystem::path scene = ERRAND_GAMEPLAY_SCENE;
    if (tiles > 1) {
      scene = dir_ / "GamePlay.json";
      if (const std::string error = BuildScaledScene(tiles, scene); !error.empty()) return error;
    }
    Prefs::Open(Prefs::DefaultFile());
    SceneManager::ClearBuild();
    SceneManager::AddToBuild({"GamePlay", scene, {}});
    HookSplit();
    return {};
  }
  ~Session() {
    if (!open_) return;
    Runtime::Reset();
    Prefs::Close();
    Audio::Shutdown();
    Display::Shutdown();
    std::filesystem::remove_all(dir_);
  }

 private:
  bool open_ = false;
  std::filesystem::path dir_;
};

// Reports `error` and runs no iteration.
void Skip(benchmark::State& state, const std::string& error) {
  state.SkipWithError(error.c_str());
  for (auto _ : state) {
  }
}

int LevelCount() {
  const GamePlayController* controller = FindObjectOfType<GamePlayController>();
  return controller ? static_cast<int>(controller->List_Level.size()) : 0;
}

// Traffic cars on their way (not waiting to set off, nor stopped).
int TrafficTravelling() {
  int n = 0;
  for (const TrafficCar* t : FindObjectsOfType<TrafficCar>())
    for (const CarInTraffic& car : t->Array_Car_In_Traffic) n += car.IS_TRAVEL ? 1 : 0;
  return n;
}

struct FrameRun {
  DisplayMode mode = DisplayMode::Headless;
  int level = 1;
  int tiles = 1;             // the shipped city, or one scaled this many times each way
  int warmUpFrames = 3;      // untimed: meshes uploaded, the mission panel pressed
  bool countMotion = false;  // the player's drive and the moving traffic, between frames
  int shadows = -1;          // 0 or 1: the sun's shadows off or on; -1: as the settings say
  int samples = -1;          // of the window's pixels; -1: as the settings say
};

void Frames(benchmark::State& state, const FrameRun& run) {
  const int level = run.level;
  Session session;
  if (const std::string error = session.Open(run.mode, run.tiles, run.samples); !error.empty())
    return Skip(state, error);
  if (run.shadows >= 0) Renderer::shadows(run.shadows != 0);
  LoadLevel(level);
  Runtime::StepFrames(run.warmUpFrames, kFrame);
  {
    const int cars = [] {
      int n = 0;
      for (const TrafficCar* t : FindObjectsOfType<TrafficCar>()) n += static_cast<int>(t->Array_Car_In_Traffic.size());
      return n;
    }();
    state.SetLabel("level " + std::to_string(level) + ": " + std::to_string(cars) + " traffic cars, " +
                   std::to_string(CityLife() - cars) + " pedestrians");
  }
  double carMetres = 0;
  long long travelling = 0;
  const Transform* car = ManagerObjectGameplay::Get_Transform_Car();
  Vector3 carWas = car ? car->position() : Vector3{};
  // Frames of a moving car (over 0.6 m/s) that show the car where the frame before
  // showed it: as drawn (between the last two steps) and as stepped.
  long long movingFrames = 0, drawnRepeats = 0, steppedRepeats = 0;
  Vector3 drawnWas = car ? Interpolation::Drawn(*car).position : Vector3{};
  Split& s = split();
  s = {};
  long long frames = 0, drawCalls = 0, culled = 0, triangles = 0, shadowTriangles = 0;
  int mostDrawCalls = 0;
  const std::uint64_t layoutsBefore = UISystem::layoutPasses();
  std::vector<double> frameSeconds;
  frameSeconds.reserve(1 << 16);
  const double cpuBefore = ProcessCpuSeconds();
  for (auto _ : state) {
    s.start = Clock::now();
    Runtime::Step(kFrame);
    const auto end = Clock::now();
    frameSeconds.push_back(std::chrono::duration<double>(end - s.start).count());
    drawCalls += Renderer::stats().drawCalls;
    mostDrawCalls = std::max(mostDrawCalls, Renderer::stats().drawCalls);
    culled += Renderer::stats().culled;
    triangles += Renderer::stats().triangles;
    shadowTriangles += Renderer::stats().shadowTriangles;
    s.fixedSteps += std::chrono::duration<double>(s.afterFixedSteps - s.start).count();
    s.update += std::chrono::duration<double>(s.afterUpdate - s.afterFixedSteps).count();
    s.draw += std::chrono::duration<double>(end - s.afterUpdate).count();
    ++frames;
    if (run.countMotion) {
      state.PauseTiming();
      if ((car = ManagerObjectGameplay::Get_Transform_Car())) {
        const Vector3 drawn = Interpolation::Drawn(*car).position;
        const Rigidbody* body = car->gameObject().GetComponent<Rigidbody>();
        if (body && glm::length(body->velocity()) > 0.6f) {
          ++movingFrames;
          drawnRepeats += drawn == drawnWas;
          steppedRepeats += car->position() == carWas;
        }
        drawnWas = drawn;
        carMetres += glm::distance(carWas, car->position());
        carWas = car->position();
      }
      travelling += TrafficTravelling();
      state.ResumeTiming();
    }
    if (Stopped(state)) break;
    if (LevelOver()) {
      state.PauseTiming();
      LoadLevel(level);
      Runtime::StepFrames(run.warmUpFrames, kFrame);
      if ((car = ManagerObjectGameplay::Get_Transform_Car())) {
        carWas = car->position();
        drawnWas = Interpolation::Drawn(*car).position;
      }
      state.ResumeTiming();
    }
  }
  const double n = static_cast<double>(frames > 0 ? frames : 1);
  // Every thread's, the software renderer's workers too: the work a frame costs, less
  // swayed than its wall time by other programs on the machine.
  state.counters["process_cpu_ms"] = 1000 * (ProcessCpuSeconds() - cpuBefore) / n;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["sim_s_per_s"] = benchmark::Counter(static_cast<double>(frames) * kFrame, benchmark::Counter::kIsRate);
  double sum = 0;
  for (double f : frameSeconds) sum += f;
  state.counters["frame_ms"] = 1000 * sum / n;
  if (!frameSeconds.empty()) {
    auto p99 = frameSeconds.begin() + static_cast<std::ptrdiff_t>(frameSeconds.size() * 99 / 100);
    std::nth_element(frameSeconds.begin(), p99, frameSeconds.end());
    state.counters["frame_p99_ms"] = 1000 * *p99;
  }
  state.counters["fixed_steps_ms"] = 1000 * s.fixedSteps / n;
  if (s.physicsSteps > 0) state.counters["physics_step_ms"] = 1000 * s.physics / static_cast<double>(s.physicsSteps);
  state.counters["update_ms"] = 1000 * s.update / n;
  state.counters["draw_ms"] = 1000 * s.draw / n;
  state.counters["draw_calls"] = static_cast<double>(drawCalls) / n;
  state.counters["draw_calls_max"] = mostDrawCalls;
  state.counters["culled"] = static_cast<double>(culled) / n;
  state.counters["triangles"] = static_cast<double>(triangles) / n;
  state.counters["shadow_triangles"] = static_cast<double>(shadowTriangles) / n;
  if (run.countMotion) {
    state.counters["car_m"] = carMetres;
    state.counters["traffic_travelling"] = static_cast<double>(travelling) / n;
    state.counters["moving_frames"] = static_cast<double>(movingFrames);
    state.counters["drawn_repeats"] = static_cast<double>(drawnRepeats);
    state.counters["stepped_repeats"] = static_cast<double>(steppedRepeats);
  }
  state.counters["ui_layouts"] = static_cast<double>(UISystem::layoutPasses() - layoutsBefore) / n;
  // The whole process's peak: run this benchmark alone for a level's figure.
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

// One level of each kind: the traffic and pedestrians are the city's, the same in every
// level; the errands add their characters, and towing a rope of jointed segments.
void BM_GamePlayFrameHeadless(benchmark::State& state) { Frames(state, {.level = static_cast<int>(state.range(0))}); }
BENCHMARK(BM_GamePlayFrameHeadless)
    ->ArgName("level")
    ->Arg(1)  // road race
    ->Arg(4)  // cake
    ->Arg(5)  // passenger
    ->Arg(6)  // towing
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

// Level 1 in the shipped city (tiles:1: 15 traffic cars, 12 pedestrians) and in the city
// laid out three by three times (tiles:3: 88 traffic cars, 96 pedestrians, nine times
// the streets, blocks, obstacles and pickups): 600 frames of each from 7 s into the
// level, when every traffic car has set off (the autopilot wins level 1 in about 20 s).
// car_m: metres the player's car drove; traffic_travelling: traffic cars on their way;
// drawn_repeats and stepped_repeats: frames of the moving car (moving_frames) that showed
// it where the frame before did, as drawn and as the steps left it.
void BM_GamePlayFrameCity(benchmark::State& state) {
  Frames(state, {.tiles = static_cast<int>(state.range(0)), .warmUpFrames = 7 * 60, .countMotion = true});
}
BENCHMARK(BM_GamePlayFrameCity)->ArgName("tiles")->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(600);

// merge:0 draws every static renderer on its own, for comparison with the merged city;
// shadows:1 and shadows:0 with the sun's shadows on and off (the window multisampled as
// shadow_triangles: of the shadow map's casters, beside the view's triangles.
void BM_GamePlayFrameWindow1280x720(benchmark::State& state) {
  Renderer::mergeStatic(state.range(0) != 0);
  Frames(state, {.mode = DisplayMode::Window,
                 .shadows = static_cast<int>(state.range(1)),
                 .samples = static_cast<int>(state.range(2))});
  Renderer::mergeStatic(true);
}
BENCHMARK(BM_GamePlayFrameWindow1280x720)
    ->ArgNames({"merge", "shadows", "samples"})
    ->Args({1, 1, 4})
    ->Args({1, 0, 4})
    ->Args({1, 1, 0})
    ->Args({1, 0, 0})
    ->Args({0, 1, 4})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3)
    ->UseRealTime();

// When the previous scene's unload began and ended inside a scene load: the load reads
// the new scene first, then unloads the old one. Registered before any other module's
// load callback (the level watch's among them), so the end is stamped right after the
// unload; the engine's own unload callbacks (the tweens') run before the start stamp.
struct UnloadStamps {
  bool started = false, ended = false;
  Clock::time_point start, end;
};
UnloadStamps& unloadStamps() {
  static UnloadStamps s;
  return s;
}
[[maybe_unused]] const bool kUnloadStamped = [] {
  SceneManager::OnSceneUnloaded([](Scene&) {
    UnloadStamps& u = unloadStamps();
    if (!u.started) u.start = Clock::now();
    u.started = true;
  });
  SceneManager::OnSceneLoaded([](Scene&) {
    UnloadStamps& u = unloadStamps();
    u.end = Clock::now();
    u.ended = true;
  });
  return true;
}();

// Reading the gameplay scene's file and setting up its objects, then unloading the
// previous one, as a level's restart does: the whole, and load_ms and unload_ms apart;
// in the shipped city and in the one three times as wide (nine times the objects).
void BM_GamePlaySceneLoad(benchmark::State& state) {
  Session session;
  if (const std::string error = session.Open(DisplayMode::Headless, static_cast<int>(state.range(0))); !error.empty())
    return Skip(state, error);
  SetSavedInt(GameDataBase::current_level, 1);
  SceneManager::LoadSceneNow("GamePlay");  // a previous scene to unload from the first iteration
  double load = 0, unload = 0;
  long long loads = 0;
  for (auto _ : state) {
    if (Stopped(state)) break;
    UnloadStamps& u = unloadStamps();
    u = {};
    const auto start = Clock::now();
    SceneManager::LoadSceneNow("GamePlay");
    if (!u.started || !u.ended) {
      state.SkipWithError("the load did not unload a previous scene");
      break;
    }
    load += std::chrono::duration<double>(u.start - start).count();
    unload += std::chrono::duration<double>(u.end - u.start).count();
    ++loads;
  }
  const double n = static_cast<double>(loads > 0 ? loads : 1);
  state.counters["load_ms"] = 1000 * load / n;
  state.counters["unload_ms"] = 1000 * unload / n;
}
BENCHMARK(BM_GamePlaySceneLoad)->ArgName("tiles")->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->MinTime(3);

// Every level played by the autopilot headless, one after another: game seconds per
// wall second over the whole run.
void BM_AllLevelsHeadless(benchmark::State& state) {
  Session session;
  if (const std::string error = session.Open(DisplayMode::Headless); !error.empty()) return Skip(state, error);
  LoadLevel(1);
  const int levels = LevelCount();
  long long frames = 0;
  int won = 0;
  for (auto _ : state) {
    for (int level = 1; level <= levels && !Stopped(state); ++level) {
      LoadLevel(level);
      Runtime::StepFrames(3, kFrame);  // the level set up, the mission panel pressed
      frames += 3;
      for (int f = 0; f < 600 * 60 && !LevelOver() && !StopSignals::Received(); ++f, ++frames) Runtime::Step(kFrame);
      if (LevelWon()) ++won;
    }
  }
  state.counters["levels"] = levels;
  state.counters["won"] = won;
  state.counters["game_s"] = static_cast<double>(frames) * kFrame;
  state.counters["game_s_per_wall_s"] =
      benchmark::Counter(static_cast<double>(frames) * kFrame, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AllLevelsHeadless)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
