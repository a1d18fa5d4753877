// One copy of the game per data directory: a lock on a file in the directory, held for
// the life of the process (the system drops it when the process ends, however it ends).
#pragma once
#include <filesystem>
#include <stdexcept>

namespace engine {

struct DataDirLockError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class DataDirLock {
 public:
  static constexpr const char* kFileName = "errand-city.lock";
  // Takes the lock of `dir` (which must exist) for this process. Throws DataDirLockError
  // naming the directory and, when another process holds it, that process's id.
  static void Acquire(const std::filesystem::path& dir);
  // Drops the lock (a process that ends drops it anyway).
  static void Release();
};

}  // namespace engine
