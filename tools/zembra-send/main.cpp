// zembra-send: starts the telemetry connection as the game does, waits for the session,
// makes the LogManager calls in the order given, lingers so that messages go out and server messages are
// handled, and exits. The diagnostic log goes to standard error.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "engine/core/data_dir_lock.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/core/settings.h"
#include "game/ads/my_device.h"
#include "telemetry/net_manager.h"
#include "telemetry/net_monobehavior.h"
#include "tools/zembra-send/command_line.h"

namespace {
using Clock = std::chrono::steady_clock;

// Runs frames on the real clock until `done` holds, the time is up or the server ends us.
template <class Done> void RunFor(double seconds, Done done) {
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  auto last = Clock::now();
  while (!engine::Runtime::quitRequested() && !done() && Clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto now = Clock::now();
    engine::Runtime::Step(std::chrono::duration<float>(now - last).count());
    last = now;
  }
}
}  // namespace

int main(int argc, char** argv) {
  zembra_send::CommandLine cl;
  try {
    cl = zembra_send::Parse(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const zembra_send::UsageError& e) {
    std::fprintf(stderr, "zembra-send: %s\n%s", e.what(), zembra_send::kUsage);
    return 2;
  }
  if (cl.help) {
    std::fputs(zembra_send::kUsage, stdout);
    return 0;
  }

  try {
    engine::Settings::Load(std::nullopt);
    if (!cl.url.empty()) engine::Settings::Set(Zembra::NetMonobehavior::kUrlSetting, cl.url);
    engine::DataDir::path(cl.dataDir);
    std::filesystem::create_directories(engine::DataDir::path());
    // The game's own folder while it runs is refused: its writer would replace our queue.
    engine::DataDirLock::Acquire(engine::DataDir::path());
    engine::Prefs::Open(engine::Prefs::DefaultFile());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zembra-send: %s\n", e.what());
    return 1;
  }
  MyDevice::Install();

  engine::GameObject::Create("NetMonobehavior").AddComponent<Zembra::NetMonobehavior>();
  RunFor(cl.waitSession, [] { return Zembra::NetManager::Instance().IsOnline(); });
  if (!engine::Runtime::quitRequested()) {
    if (!Zembra::NetManager::Instance().IsOnline())
      engine::Log::Warning("zembra-send: no session after " + std::to_string(cl.waitSession) + " s; going on offline");
    for (const auto& call : cl.calls) call();
    RunFor(cl.linger, [] { return false; });
  }
  if (engine::Runtime::quitRequested()) engine::Log::Info("zembra-send: closed by the server");

  Zembra::NetManager::Destroy();
  engine::Prefs::Close();
  engine::DataDirLock::Release();
  return 0;
}
