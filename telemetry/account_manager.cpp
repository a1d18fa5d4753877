/*
 * Keeps the telemetry identity in a lazily created singleton that holds a copy of each value in
 * front of engine::Prefs. Getters fill the copy when the store has the key, setters change copy
 * and store together, and a runtime reset drops the instance so that the next one reads the store
 * again.
 */
#include "telemetry/account_manager.h"

#include "engine/core/prefs.h"
#include "engine/core/runtime.h"

namespace Zembra {

std::unique_ptr<AccountManager> AccountManager::_instance;

namespace {
[[maybe_unused]] const bool accountManagerRegistered =
    (engine::Runtime::OnReset([] { AccountManager::Destroy(); }), true);

// A missing key is not remembered: the cache stays empty and the next call looks again, so a value
// stored in the meantime is found.
std::optional<std::string> Cached(std::optional<std::string>& cache, const std::string& key) {
  if (!cache && engine::Prefs::HasKey(key)) cache = engine::Prefs::store().GetString(key);
  return cache;
}

void Keep(std::optional<std::string>& cache, const std::string& key, const std::string& value) {
  cache = value;
  engine::Prefs::SetString(key, value);
}
}  // namespace

AccountManager& AccountManager::Instance() {
  if (!_instance) _instance = std::make_unique<AccountManager>();
  return *_instance;
}

// Ends the object behind references from Instance(), so callers must not hold one across a reset.
void AccountManager::Destroy() { _instance.reset(); }

std::optional<std::string> AccountManager::DeviceId() { return Cached(_deviceId, KeyDeviceId); }
void AccountManager::DeviceId(const std::string& value) { Keep(_deviceId, KeyDeviceId, value); }
std::optional<std::string> AccountManager::FcmToken() { return Cached(_fcmToken, KeyFcmToken); }
void AccountManager::FcmToken(const std::string& value) { Keep(_fcmToken, KeyFcmToken, value); }
std::optional<std::string> AccountManager::Country() { return Cached(_country, KeyCountry); }
void AccountManager::Country(const std::string& value) { Keep(_country, KeyCountry, value); }

int AccountManager::Code() {
  if (_code == -1) {
    // An absent key leaves -1 in place, while a stored 0 is a real code.
    if (auto stored = engine::Prefs::store().GetInt(KeyCode)) _code = static_cast<int>(*stored);
  }
  return _code;
}

void AccountManager::Code(int value) {
  _code = value;
  engine::Prefs::SetInt(KeyCode, value);
}

std::string AccountManager::Platform() const {
#if defined(__APPLE__)
  return "ios";
#else
  return "android";
#endif
}

}  // namespace Zembra
