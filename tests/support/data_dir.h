// The game's data directory pointed at a folder of the test's own for this object's
// life, and pointed back at the end.
#pragma once
#include <filesystem>

#include "engine/core/runtime.h"
#include "engine/core/settings.h"
#include "support/temp_dir.h"

namespace engine::testing {

class TempDataDir {
 public:
  TempDataDir() : old_(DataDir::path()) { DataDir::path(dir_.path()); }
  ~TempDataDir() {
    Runtime::Reset();  // closes what the test opened in the folder
    DataDir::path(old_);
  }
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;

  const std::filesystem::path& path() const { return dir_.path(); }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return dir_ / name; }

 private:
  TempDir dir_;
  std::filesystem::path old_;
};

}  // namespace engine::testing
