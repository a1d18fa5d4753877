// The player's preferences: one open store (DataDir::path()/"prefs.sqlite3" unless
// opened elsewhere) behind static calls, so game and telemetry reach the same store.
// The first call opens the default file when none is open; Runtime::Reset closes it.
//
// A write refused for want of disk space does not stop the game: the change is kept in
// memory (reads see it), the save-failed listener hears of it once, and the kept changes
// are written, in order, at the next write, at the once-a-second retry or at Close,
// whichever first finds space again. Any other store failure throws StoreError.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/store.h"

namespace engine {

class Prefs {
 public:
  // Opens `file` as the store (closing any open one). Throws StoreError.
  static void Open(const std::filesystem::path& file);
  // Writes what the disk refused so far, if it can now, and closes the store.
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
  // Store::AddInt on the store: one transaction, saturating at min and max.
  static std::int64_t AddInt(const std::string& key, std::int64_t delta, std::int64_t fallback,
                             std::int64_t min = std::numeric_limits<std::int64_t>::min(),
                             std::int64_t max = std::numeric_limits<std::int64_t>::max());
  // Store::RaiseInt on the store: one transaction, never lowering the stored value.
  static std::int64_t RaiseInt(const std::string& key, std::int64_t atLeast, std::int64_t fallback);

  // Called once when a write is first refused for want of space (again after the kept
  // changes have been written), with the store's error.
  static void OnSaveFailed(std::function<void(const StoreError&)> listener);
  // Whether changes are waiting for disk space.
  static bool HasUnsavedChanges();
  // Tries to write the kept changes now; true when none are left.
  static bool SaveUnsaved();
};

}  // namespace engine
