// A clean runtime with a data directory and store of its own, a fake device, and
// helpers that run frames on the real clock while the connection works.
#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/data_dir.h"
#include "support/engine_test_fixture.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/core/settings.h"
#include "telemetry/device.h"
#include "telemetry/net_manager.h"
#include "telemetry/queue_file.h"

namespace teltest {

using namespace std::chrono_literals;
using nlohmann::json;

class FakeDevice final : public Zembra::DeviceServices {
 public:
  bool advertisingSupported = true;
  std::string advertisingId = "ad-1234";
  std::string dataPath;
  bool holdAdvertising = false;  // keep the callbacks until ReleaseAdvertising()
  std::vector<std::function<void(const std::string&)>> heldAdvertising;
  void ReleaseAdvertising() {
    for (auto& callback : std::exchange(heldAdvertising, {})) callback(advertisingId);
  }
  std::string ApplicationIdentifier() override { return "city.errand.test"; }
  std::string ApplicationVersion() override { return "2.5.0"; }
  std::string DeviceName() override { return "test-box"; }
  std::string OperatingSystem() override { return "Linux test"; }
  std::string SystemLanguage() override { return "English"; }
  int UtcOffsetHours() override { return 7; }
  std::string DataPath() override { return dataPath; }
  bool RequestAdvertisingIdentifier(std::function<void(const std::string&)> onIdentifier) override {
    if (!advertisingSupported) return false;
    if (holdAdvertising) {
      heldAdvertising.push_back(std::move(onIdentifier));
      return true;
    }
    engine::Runtime::Post([onIdentifier, id = advertisingId] { onIdentifier(id); });
    return true;
  }
};

class TelemetryTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    device_.dataPath = dir_.path().string();
    Zembra::Device::Use(&device_);
  }

  // What a new run of the game starts from: the same data directory and store file.
  void Restart() {
    engine::Runtime::Reset();
    Zembra::Device::Use(&device_);
  }

  // Runs frames until `done` holds or the time is up.
  static bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(2ms);
      engine::Runtime::Step(0.01f);
    }
    return true;
  }
  static void RunFor(std::chrono::milliseconds duration) {
    RunUntil([] { return false; }, duration);
  }

  std::filesystem::path queuePath() const { return dir_ / Zembra::QueueFile::kFileName; }
  Zembra::MessageQueue savedQueue() const {
    std::vector<Zembra::UnreadableEntry> unreadable;  // what the game sets aside
    auto queue = Zembra::QueueFile::Read(queuePath(), unreadable);
    return queue ? std::move(*queue) : Zembra::MessageQueue{};
  }

  engine::testing::TempDataDir dir_;
  FakeDevice device_;
};

}  // namespace teltest
