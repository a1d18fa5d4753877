// The persistent key-value store: the player's preferences and progress.
//
// Keys are UTF-8 strings; a value is either a 64-bit integer or a string. Values are
// typed: a key holds the type it was last set with, and reading it as the other type
// gives "absent" (std::nullopt or the default). Every set or delete is committed
// before it returns and survives the process being killed right after. See
// docs/store.md for the file format, durability and error behaviour.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// Any failure to open, read or write the store. The message names the file and what
// is wrong with it ("is locked by another process", "is not a store database", ...).
class StoreError : public std::runtime_error {
 public:
  explicit StoreError(const std::string& message, bool diskFull = false)
      : std::runtime_error(message), diskFull_(diskFull) {}
  // The write failed for want of space (the file system or the store's own size limit):
  // the same write may succeed once space returns.
  bool DiskFull() const { return diskFull_; }

 private:
  bool diskFull_;
};

class Store {
 public:
  // Opens the store in `file`, creating the file and its missing parent directories.
  // Throws StoreError when the file cannot be used; an existing file is never deleted,
  // emptied or recreated.
  static Store Open(const std::filesystem::path& file);

  Store(Store&&) noexcept;
  Store& operator=(Store&&) noexcept;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  ~Store();

  // True when the key holds a value of either type.
  bool Has(const std::string& key) const;

  // The integer value, or nothing when the key is absent or holds a string.
  std::optional<std::int64_t> GetInt(const std::string& key) const;
  std::int64_t GetInt(const std::string& key, std::int64_t fallback) const;

  // The string value, or nothing when the key is absent or holds an integer.
  std::optional<std::string> GetString(const std::string& key) const;
  std::string GetString(const std::string& key, const std::string& fallback) const;

  // Sets the value, replacing any previous value of either type. Committed on return.
  void SetInt(const std::string& key, std::int64_t value);
  void SetString(const std::string& key, const std::string& value);

  // Reads the integer under `key` (`fallback` when absent or a string), adds `delta`,
  // saturating at `min` and `max`, and stores the sum, all in one transaction: no other
  // connection writes in between. Returns the stored value.
  std::int64_t AddInt(const std::string& key, std::int64_t delta, std::int64_t fallback, std::int64_t min,
                      std::int64_t max);

  // Reads the integer under `key` (`fallback` when absent or a string) and stores
  // `atLeast` when that is higher, in one transaction: the value never goes down, however
  // other connections write. Returns the stored value.
  std::int64_t RaiseInt(const std::string& key, std::int64_t atLeast, std::int64_t fallback);

  // Runs `work` (the store's own calls) in one transaction that holds the write lock:
  // committed when it returns, rolled back when it throws.
  void Transaction(const std::function<void()>& work);

  // Removes the key; removing an absent key does nothing.
  void Delete(const std::string& key);
  void DeleteAll();

  // Every key, sorted by byte value.
  std::vector<std::string> Keys() const;

  const std::filesystem::path& File() const;

 private:
  struct Impl;
  explicit Store(std::unique_ptr<Impl> impl);
  Impl& Live() const;

  std::unique_ptr<Impl> impl_;
};

// value + delta, held within [min, max] instead of overflowing.
std::int64_t SaturatingAdd(std::int64_t value, std::int64_t delta, std::int64_t min, std::int64_t max);

}  // namespace engine
