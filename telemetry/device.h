// What the telemetry package needs to know about the device. The game provides its
// device services (Device::SetDefault, at start); without them a stand-in with empty
// texts and no advertising identifier answers, so the package depends on no provider.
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
  // Not owned. The services used from now on; nullptr goes back to the default.
  // Runtime::Reset goes back to the default too (tests install fakes with Use).
  static void Use(DeviceServices* services);
  // Not owned. The services used when none is installed with Use; nullptr: the stand-in.
  static void SetDefault(DeviceServices* services);
};

}  // namespace Zembra
