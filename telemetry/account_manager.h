// The device's telemetry identity, kept in the player's store (engine::Prefs).
#pragma once
#include <memory>
#include <optional>
#include <string>

namespace Zembra {

class AccountManager {
 public:
  static inline const std::string KeyDeviceId = "vorx_key_device_id";
  static inline const std::string KeyCode = "vorx_key_code";
  static inline const std::string KeyFcmToken = "vorx_key_fcm_token";
  static inline const std::string KeyCountry = "vorx_key_country";

  static AccountManager& Instance();
  // Forgets the instance and its caches (Runtime::Reset does this).
  static void Destroy();

  // Each getter answers from its cache, else from the store (and caches), else
  // nothing (-1 for the code); each setter caches and stores.
  std::optional<std::string> DeviceId();
  void DeviceId(const std::string& value);
  std::optional<std::string> FcmToken();
  void FcmToken(const std::string& value);
  int Code();  // -1 when unknown; a stored -1 is read again from the store every time
  void Code(int value);
  std::optional<std::string> Country();
  void Country(const std::string& value);
  // "ios" on the iPhone platform, otherwise "android".
  std::string Platform() const;

 private:
  static std::unique_ptr<AccountManager> _instance;
  std::optional<std::string> _deviceId;
  std::optional<std::string> _fcmToken;
  int _code = -1;
  std::optional<std::string> _country;
};

}  // namespace Zembra
