// The player's preferences: one open store (DataDir::path()/"prefs.sqlite3" unless
// opened elsewhere) behind static calls, so game and telemetry reach the same store.
// The first call opens the default file when none is open; Runtime::Reset closes it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/store.h"

namespace engine {

class Prefs {
 public:
  // Opens `file` as the store (closing any open one). Throws StoreError.
  static void Open(const std::filesystem::path& file);
  static void Close();
  static bool IsOpen();
  // DataDir::path()/"prefs.sqlite3".
  static std::filesystem::path DefaultFile();
  // The open store, opening the default file first when none is open. Throws StoreError.
  static Store& store();

  static bool HasKey(const std::string& key);
  static std::int64_t GetInt(const std::string& key, std::int64_t fallback = 0);
  static std::string GetString(const std::string& key, const std::string& fallback = "");
  static void SetInt(const std::string& key, std::int64_t value);
  static void SetString(const std::string& key, const std::string& value);
  static void DeleteKey(const std::string& key);
};

}  // namespace engine
