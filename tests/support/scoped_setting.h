// A setting set for one test (or one scope of it), its old value put back at the end.
#pragma once
#include <string>

#include "engine/core/settings.h"

namespace engine::testing {

class ScopedSetting {
 public:
  ScopedSetting(std::string key, const std::string& value) : key_(std::move(key)), old_(Settings::GetString(key_)) {
    Settings::Set(key_, value);
  }
  ~ScopedSetting() { Settings::Set(key_, old_); }
  ScopedSetting(const ScopedSetting&) = delete;
  ScopedSetting& operator=(const ScopedSetting&) = delete;

 private:
  std::string key_, old_;
};

}  // namespace engine::testing
