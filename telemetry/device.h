// What the telemetry package needs to know about the device. The game installs its
// device services at start (Device::Use); until then a stand-in with empty texts and no
// advertising identifier answers, so the package never depends on any one provider.
#pragma once
#include <functional>
#include <string>

namespace Zembra {

class DeviceServices {
 public:
  virtual ~DeviceServices() = default;
  virtual std::string ApplicationIdentifier() = 0;  // package name
  virtual std::string ApplicationVersion() = 0;
  virtual std::string DeviceName() = 0;
  virtual std::string OperatingSystem() = 0;
  // The system language's English name with a capital initial ("English", "Vietnamese").
  virtual std::string SystemLanguage() = 0;
  // Whole hours of the current offset from UTC, truncated toward zero (+05:30 gives 5).
  virtual int UtcOffsetHours() = 0;
  // The folder of the application's own files (the offline queue lives here).
  virtual std::string DataPath() = 0;
  // Asks for the advertising identifier; the answer arrives later on the main thread.
  // False when the platform does not support it (the callback is then never called).
  virtual bool RequestAdvertisingIdentifier(std::function<void(const std::string&)> onIdentifier) = 0;
};

class Device {
 public:
  static DeviceServices& Get();
  // Not owned; nullptr puts the stand-in back. Runtime::Reset puts it back too.
  static void Use(DeviceServices* services);
};

}  // namespace Zembra
