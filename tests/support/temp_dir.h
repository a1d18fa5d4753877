// A folder of the running test's own, made empty and removed with this object: named
// after the test and made unique by the system, so tests of one executable, its copies in
// other build trees and repeated runs never share one. Set ERRAND_KEEP_TEST_DIRS=1 to
// keep the folders for a look afterwards; each kept path is printed.
#pragma once
#include <filesystem>
#include <string>

namespace engine::testing {

class TempDir {
 public:
  // `what` is added to the name, for a test that makes more than one.
  explicit TempDir(const std::string& what = "");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
  operator const std::filesystem::path&() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace engine::testing
