/*
 * Chooses which device services answer the telemetry code: those installed with Use, else the
 * default, else a built-in object with neutral answers. Get decides anew on each call, so a later
 * Use takes effect at once for callers that do not hold an old reference.
 */
#include "telemetry/device.h"

#include "engine/core/runtime.h"
#include "engine/core/settings.h"

namespace Zembra {

namespace {
// Used until the game installs its device services.
class NoDevice final : public DeviceServices {
 public:
  std::string ApplicationIdentifier() override { return ""; }
  std::string ApplicationVersion() override { return ""; }
  std::string DeviceName() override { return ""; }
  std::string OperatingSystem() override { return ""; }
  std::string SystemLanguage() override { return "Unknown"; }
  int UtcOffsetHours() override { return 0; }
  std::string DataPath() override { return engine::DataDir::path().string(); }
  bool RequestAdvertisingIdentifier(std::function<void(const std::string&)>) override { return false; }
};

NoDevice fallback;
DeviceServices* installed = nullptr;
// Left alone by the reset below, so the default set at start survives it.
DeviceServices* byDefault = nullptr;
[[maybe_unused]] const bool deviceRegistered = (engine::Runtime::OnReset([] { installed = nullptr; }), true);
}  // namespace

DeviceServices& Device::Get() {
  if (installed) return *installed;
  return byDefault ? *byDefault : fallback;
}

// Only the pointer is kept: the object must live until it is replaced or a reset clears it.
void Device::Use(DeviceServices* services) { installed = services; }

void Device::SetDefault(DeviceServices* services) { byDefault = services; }

}  // namespace Zembra
