// The test folder: its own per test and per object, empty, gone at the end even when a
// test took write permission away inside it, and kept when asked.
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

TEST(TempDirTest, EachIsEmptyNamedAfterTheTestAndGoneAtTheEnd) {
  fs::path first, second;
  {
    const TempDir a, b("copy");
    first = a.path();
    second = b.path();
    EXPECT_NE(first, second);
    EXPECT_TRUE(fs::is_directory(first));
    EXPECT_TRUE(fs::is_empty(first));
    EXPECT_NE(first.filename().string().find("TempDirTest.EachIsEmptyNamedAfterTheTestAndGoneAtTheEnd"),
              std::string::npos)
        << first;
    EXPECT_NE(second.filename().string().find("-copy-"), std::string::npos) << second;
    fs::create_directories(a / "deep" / "er");
    std::ofstream(a / "deep" / "er" / "file") << "x";
  }
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));
}

TEST(TempDirTest, GoneEvenWhenWritePermissionWasTakenAwayInside) {
  fs::path kept;
  {
    const TempDir dir;
    kept = dir.path();
    fs::create_directories(dir / "locked" / "inner");
    std::ofstream(dir / "locked" / "inner" / "file") << "x";
    fs::permissions(dir / "locked" / "inner", fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(dir / "locked", fs::perms::none);
  }
  EXPECT_FALSE(fs::exists(kept));
}

TEST(TempDirTest, KeptWhenTheSettingSaysSo) {
  fs::path kept;
  ::setenv("ERRAND_KEEP_TEST_DIRS", "1", 1);
  {
    const TempDir dir;
    kept = dir.path();
  }
  ::unsetenv("ERRAND_KEEP_TEST_DIRS");
  EXPECT_TRUE(fs::is_directory(kept));
  fs::remove_all(kept);
}

}  // namespace
}  // namespace engine::testing
