// Device services stand-in: what the platform tells the game about the application and
// the device. On desktop Linux the values come from the system; the advertising
// identifier is a random identifier kept per installation in the player's store.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace sdk {

class Device {
 public:
  static constexpr const char* kApplicationIdentifier = "city.errand.game";
  static constexpr const char* kApplicationVersion = "1.0.0";
  // Setting: false makes the platform report that it has no advertising identifier.
  static constexpr const char* kAdvertisingSetting = "device.advertising_id_supported";
  // Store key of the kept advertising identifier.
  static constexpr const char* kAdvertisingKey = "sdk_device_advertising_id";

  static std::string ApplicationIdentifier() { return kApplicationIdentifier; }
  static std::string ApplicationVersion() { return kApplicationVersion; }
  static std::string DeviceName();       // the host name
  static std::string OperatingSystem();  // e.g. "Linux 6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm))"
  // The English name of the system language (LC_ALL, LC_MESSAGES, then LANG), e.g.
  // "English"; "Unknown" when it is not set or not known.
  static std::string SystemLanguage();
  // The English name of a locale's language: "vi_VN.UTF-8" gives "Vietnamese".
  static std::string LanguageName(std::string_view locale);
  // Whole hours of the current offset from UTC, truncated toward zero (+05:30 gives 5).
  static int UtcOffsetHours();
  static int UtcOffsetHours(long offsetSeconds);
  static std::string DataPath();  // engine::DataDir::path()
  // Delivers the identifier on the main thread at the next frame; false (and no call)
  // when the setting says the platform has none.
  static bool RequestAdvertisingIdentifier(std::function<void(const std::string&)> onIdentifier);
};

}  // namespace sdk
