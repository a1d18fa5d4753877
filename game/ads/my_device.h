// Hands the device services stand-in to the telemetry package, which knows devices
// only through its own interface. Linked into the game, it becomes the package's default.
#pragma once
#include "telemetry/device.h"

class MyDevice final : public Zembra::DeviceServices {
 public:
  std::string ApplicationIdentifier() override;
  std::string ApplicationVersion() override;
  std::string DeviceName() override;
  std::string OperatingSystem() override;
  std::string SystemLanguage() override;
  int UtcOffsetHours() override;
  std::string DataPath() override;
  bool RequestAdvertisingIdentifier(std::function<void(const std::string&)> onIdentifier) override;

  // Makes the one MyDevice the telemetry package's default device (done at start).
  static void Install();
};
