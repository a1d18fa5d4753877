/*
 * Makes the folder from the running test's name plus a system-chosen suffix, and deletes it when
 * the object ends. Deletion is tried plainly first; only when that fails are permissions given
 * back and the removal repeated. The keep setting is read at destruction, so a test can set it
 * after the folder exists.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <stdexcept>

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

// The running test's full name, kept to what a file name may hold.
std::string TestName(const std::string& what) {
  std::string name = "errand-test";
  if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info())
    name = "errand-" + std::string(test->test_suite_name()) + "." + test->name();
  if (!what.empty()) name += "-" + what;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
  // Leaves room for the 7-character suffix within the usual 255-byte limit on a file name.
  return name.substr(0, 120);
}

bool Keep() {
  const char* keep = std::getenv("ERRAND_KEEP_TEST_DIRS");
  return keep && *keep && std::string(keep) != "0";
}

}  // namespace

TempDir::TempDir(const std::string& what) {
  std::string pattern = (fs::temp_directory_path() / (TestName(what) + "-XXXXXX")).string();
  // mkdtemp overwrites the X's in place, so pattern holds the real path afterwards.
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("cannot make a test folder " + pattern + ": " + std::strerror(errno));
  path_ = pattern;
}

TempDir::~TempDir() {
  if (Keep()) {
    std::cerr << "kept test folder " << path_.string() << "\n";
    return;
  }
  std::error_code error;
  if (fs::remove_all(path_, error) != static_cast<std::uintmax_t>(-1)) return;
  // A test took write permission away somewhere inside: give it back, then remove.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
  for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    // Each directory is opened up before the increment steps into it; an entry that refuses
    // doesn't end the walk.
    std::error_code ignored;
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, error);
}

}  // namespace engine::testing
