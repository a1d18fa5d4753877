/*
 * Forwards each device query unchanged to the device SDK and registers one static object with the
 * telemetry package during static initialisation.
 */
#include "game/ads/my_device.h"

#include "sdk/device/device.h"

std::string MyDevice::ApplicationIdentifier() { return sdk::Device::ApplicationIdentifier(); }
std::string MyDevice::ApplicationVersion() { return sdk::Device::ApplicationVersion(); }
std::string MyDevice::DeviceName() { return sdk::Device::DeviceName(); }
std::string MyDevice::OperatingSystem() { return sdk::Device::OperatingSystem(); }
std::string MyDevice::SystemLanguage() { return sdk::Device::SystemLanguage(); }
int MyDevice::UtcOffsetHours() { return sdk::Device::UtcOffsetHours(); }
std::string MyDevice::DataPath() { return sdk::Device::DataPath(); }
bool MyDevice::RequestAdvertisingIdentifier(std::function<void(const std::string&)> onIdentifier) {
  return sdk::Device::RequestAdvertisingIdentifier(std::move(onIdentifier));
}

void MyDevice::Install() {
  // A local static is built on the first call and lives until exit, so the registered pointer
  // stays valid and repeated calls register the same object.
  static MyDevice device;
  Zembra::Device::SetDefault(&device);
}

namespace {
[[maybe_unused]] const bool myDeviceInstalled = (MyDevice::Install(), true);
}  // namespace
