#include "engine/core/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/prefs.h"
#include "full_disk_vfs.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using engine::Store;
using engine::StoreError;

namespace {

class StoreTest : public ::testing::Test {
 protected:
  fs::path File() const { return dir_ / "prefs.sqlite3"; }

  engine::testing::TempDir dir_;
};

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Another connection to the same file, as a second copy of the game or a tool would hold.
struct Connection {
  explicit Connection(const fs::path& file) {
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(db);
  }
  ~Connection() { sqlite3_close(db); }
  void Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << error;
      sqlite3_free(error);
    }
  }
  sqlite3* db = nullptr;
};

TEST_F(StoreTest, IntsAndStringsRoundTripAndAbsentIsNotZeroOrEmpty) {
  Store store = Store::Open(File());
  EXPECT_FALSE(store.Has("coins"));
  EXPECT_EQ(store.GetInt("coins"), std::nullopt);
  EXPECT_EQ(store.GetInt("coins", 7), 7);
  EXPECT_EQ(store.GetString("name"), std::nullopt);
  EXPECT_EQ(store.GetString("name", "driver"), "driver");

  store.SetInt("coins", 0);
  store.SetString("name", "");
  EXPECT_TRUE(store.Has("coins"));
  EXPECT_TRUE(store.Has("name"));
  EXPECT_EQ(store.GetInt("coins", 7), 0);
  EXPECT_EQ(store.GetString("name", "driver"), "");

  store.SetInt("coins", 250);
  EXPECT_EQ(store.GetInt("coins"), 250);
}

TEST_F(StoreTest, OddKeysAndValuesRoundTripThroughAReopen) {
  struct Case {
    std::string key;
    std::int64_t number;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"", 1, "empty key"},
      {"Đường phố Hà Nội", std::numeric_limits<std::int64_t>::min(), "xe máy 🛵 🚕"},
      {"max", std::numeric_limits<std::int64_t>::max(), "日本語のテキスト"},
      {"'); DROP TABLE kv; --", -1, "Robert'); DROP TABLE kv; --"},
      {std::string("nul\0inside", 10), 42, std::string("a\0b", 3)},
      {std::string(4096, 'k'), 3, std::string(100000, 'v')},
  };
  {
    Store store = Store::Open(File());
    for (const Case& c : cases) {
      store.SetInt(c.key + "#n", c.number);
      store.SetString(c.key + "#s", c.text);
    }
  }
  Store store = Store::Open(File());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.substr(0, 40));
    EXPECT_EQ(store.GetInt(c.key + "#n"), c.number);
    EXPECT_EQ(store.GetString(c.key + "#s"), c.text);
  }
  EXPECT_EQ(store.Keys().size(), 2 * cases.size());
}

TEST_F(StoreTest, AKeyHoldsTheTypeItWasLastSetWith) {
  Store store = Store::Open(File());
  store.SetInt("level", 3);
  EXPECT_EQ(store.GetString("level"), std::nullopt);
  EXPECT_EQ(store.GetString("level", "none"), "none");

  store.SetString("level", "3");
  EXPECT_TRUE(store.Has("level"));
  EXPECT_EQ(store.GetInt("level"), std::nullopt);
  EXPECT_EQ(store.GetInt("level", -1), -1);
  EXPECT_EQ(store.GetString("level"), "3");

  store.SetInt("level", 4);
  EXPECT_EQ(store.GetInt("level"), 4);
  EXPECT_EQ(store.GetString("level"), std::nullopt);
}

TEST_F(StoreTest, DeleteAndKeys) {
  Store store = Store::Open(File());
  store.SetInt("b", 2);
  store.SetString("a", "1");
  store.SetInt("c", 3);
  EXPECT_EQ(store.Keys(), (std::vector<std::string>{"a", "b", "c"}));

  store.Delete("b");
  store.Delete("never set");
  EXPECT_FALSE(store.Has("b"));
  EXPECT_EQ(store.Keys(), (std::vector<std::string>{"a", "c"}));

  store.DeleteAll();
  EXPECT_TRUE(store.Keys().empty());
  EXPECT_FALSE(store.Has("a"));

  // Deletes are committed like sets.
  Store reopened = Store::Open(File());
  EXPECT_TRUE(reopened.Keys().empty());
}

TEST_F(StoreTest, CreatesMissingParentDirectories) {
  const fs::path file = dir_ / "a" / "b" / "c" / "prefs.sqlite3";
  Store::Open(file).SetInt("x", 1);
  EXPECT_EQ(Store::Open(file).GetInt("x"), 1);
}

TEST_F(StoreTest, MovedStoreKeepsWorkingAndTheOldOneRefuses) {
  Store first = Store::Open(File());
  first.SetInt("x", 1);
  Store second = std::move(first);
  EXPECT_EQ(second.GetInt("x"), 1);
  EXPECT_THROW(first.GetInt("x"), StoreError);  // NOLINT(bugprone-use-after-move)

  Store third = Store::Open(dir_ / "other.sqlite3");
  third = std::move(second);
  EXPECT_EQ(third.GetInt("x"), 1);
}

// A child sets a counter again and again, reporting each value once its set has
// returned; the parent kills it in mid-stream. The last reported value (or the one
// after it, whose report the kill cut off) must be in the file, and the file must open.
TEST_F(StoreTest, CommittedValueSurvivesSigkill) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipe_fds[0]);
    try {
      Store store = Store::Open(File());
      store.SetString("name", "survivor");
      for (std::int64_t i = 1;; ++i) {
        store.SetInt("counter", i);
        if (::write(pipe_fds[1], &i, sizeof i) != sizeof i) ::_exit(2);
      }
    } catch (...) {
      ::_exit(1);
    }
  }
  ::close(pipe_fds[1]);

  std::int64_t last = 0;
  for (int reports = 0; reports < 50; ++reports) {
    ASSERT_EQ(::read(pipe_fds[0], &last, sizeof last), static_cast<ssize_t>(sizeof last))
        << "the child stopped before reporting";
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  for (std::int64_t next; ::read(pipe_fds[0], &next, sizeof next) == sizeof next;) last = next;
  ::close(pipe_fds[0]);

  Store store = Store::Open(File());
  EXPECT_EQ(store.GetString("name"), "survivor");
  const std::int64_t counter = store.GetInt("counter", 0);
  EXPECT_TRUE(counter == last || counter == last + 1) << counter << " after reporting " << last;
}

// Each case prepares a file the store cannot use. Open must throw a StoreError that
// names the file and the trouble, and must leave an existing file exactly as it was.
struct OpenFailure {
  const char* name;
  const char* message;
  // Returns the path to open; may park in `hold` whatever must stay alive during the open.
  std::function<fs::path(const fs::path& dir, std::shared_ptr<void>& hold)> prepare;
  bool holds_progress = false;     // the file is a store with coins = 99
  bool needs_permissions = false;  // root may write anything, so the case is moot for root
};

void PrintTo(const OpenFailure& c, std::ostream* os) { *os << c.name; }

fs::path WriteStore(const fs::path& dir) {
  Store::Open(dir / "prefs.sqlite3").SetInt("coins", 99);
  return dir / "prefs.sqlite3";
}

// A second connection holding the file, parked in `hold` with the lock taken by `sql`.
fs::path LockedStore(const fs::path& dir, std::shared_ptr<void>& hold, const char* sql) {
  auto other = std::make_shared<Connection>(WriteStore(dir));
  other->Exec(sql);
  hold = other;
  return dir / "prefs.sqlite3";
}

const OpenFailure kOpenFailures[] = {
    {.name = "NotADatabase",
     .message = "is not a store database",
     .prepare =
         [](const fs::path& dir, std::shared_ptr<void>&) {
           std::ofstream(dir / "prefs.sqlite3") << std::string(2048, 'x') << " saved game, not SQL";
           return dir / "prefs.sqlite3";
         }},
    {.name = "ForeignDatabaseWithAnotherKvTable",
     .message = "is not a store database",
     .prepare =
         [](const fs::path& dir, std::shared_ptr<void>&) {
           Connection(dir / "prefs.sqlite3").Exec("CREATE TABLE kv(id INTEGER, payload BLOB)");
           return dir / "prefs.sqlite3";
         }},
    {.name = "PathIsADirectory",
     .message = "is a directory",
     .prepare =
         [](const fs::path& dir, std::shared_ptr<void>&) {
           fs::create_directories(dir / "prefs.sqlite3");
           return dir / "prefs.sqlite3";
         }},
    {.name = "ParentIsAFile",
     .message = "cannot be created",
     .prepare =
         [](const fs::path& dir, std::shared_ptr<void>&) {
           std::ofstream(dir / "data") << "a file where a folder should be";
           return dir / "data" / "prefs.sqlite3";
         }},
    {.name = "WriteLockHeldByAnotherConnection",
     .message = "is locked",
     .prepare = [](const fs::path& dir,
                   std::shared_ptr<void>& hold) { return LockedStore(dir, hold, "BEGIN IMMEDIATE"); },
     .holds_progress = true},
    {.name = "ExclusiveLockHeldByAnotherConnection",
     .message = "is locked",
     .prepare =
         [](const fs::path& dir, std::shared_ptr<void>& hold) {
           return LockedStore(dir, hold, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT");
         },
     .holds_progress = true},
    {.name = "ReadOnlyFile",
     .message = "is read-only",
     .prepare =
         [](const fs::path& dir, std::shared_ptr<void>&) {
           const fs::path file = WriteStore(dir);
           fs::permissions(file, fs::perms::owner_read);
           return file;
         },
     .holds_progress = true,
     .needs_permissions = true},
    {.name = "ReadOnlyDirectory",
     .message = "cannot be opened",
     .prepare =
         [](const fs::path& dir, std::shared_ptr<void>&) {
           fs::create_directories(dir / "locked");
           fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
           return dir / "locked" / "prefs.sqlite3";
         },
     .needs_permissions = true},
};

class StoreOpenFailureTest : public StoreTest, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(StoreOpenFailureTest, ThrowsNamingTheFileAndKeepsItIntact) {
  const OpenFailure& c = GetParam();
  if (c.needs_permissions && ::geteuid() == 0) GTEST_SKIP() << "root ignores file permissions";

  std::shared_ptr<void> hold;
  const fs::path file = c.prepare(dir_, hold);
  const bool existed = fs::is_regular_file(file);
  const std::string before = existed ? ReadBytes(file) : "";

  try {
    Store::Open(file);
    ADD_FAILURE() << "opened " << file;
  } catch (const StoreError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
  if (existed) {
    EXPECT_EQ(ReadBytes(file), before) << "the file was changed";
  }

  if (c.holds_progress) {
    // Once the other holder or the permission is gone, the progress is still there.
    hold.reset();
    fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(Store::Open(file).GetInt("coins"), 99);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreOpenFailureTest, ::testing::ValuesIn(kOpenFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// A lock taken after the store opened: a brief one is waited out, a long one is
// reported at the write, and the value is unchanged.
TEST_F(StoreTest, WriteWaitsOutABriefLockAndReportsALongOne) {
  Store store = Store::Open(File());
  store.SetInt("coins", 1);

  Connection other(File());
  other.Exec("BEGIN IMMEDIATE");
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    other.Exec("COMMIT");
  });
  EXPECT_NO_THROW(store.SetInt("coins", 2));
  release.join();

  other.Exec("BEGIN IMMEDIATE");
  try {
    store.SetInt("coins", 3);
    ADD_FAILURE() << "wrote through another connection's lock";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("is locked"), std::string::npos) << e.what();
  }
  other.Exec("COMMIT");
  EXPECT_EQ(store.GetInt("coins"), 2);
  store.SetInt("coins", 4);
  EXPECT_EQ(store.GetInt("coins"), 4);
}

// A read-modify-write is one transaction: copies adding at once lose nothing, and the
// sum stays within the bounds instead of overflowing.
TEST_F(StoreTest, AddIntIsOneTransactionAndSaturates) {
  constexpr int kCopies = 3, kAdds = 200;
  // Each copy's connection is opened first: the adds race, not the opening.
  std::vector<Store> stores;
  for (int c = 0; c < kCopies; ++c) stores.push_back(Store::Open(File()));
  std::vector<std::thread> copies;
  for (Store& copy : stores)
    copies.emplace_back([&copy] {
      for (int i = 0; i < kAdds; ++i) copy.AddInt("coin", 1, 0, INT32_MIN, INT32_MAX);
    });
  for (std::thread& t : copies) t.join();
  stores.clear();
  Store store = Store::Open(File());
  EXPECT_EQ(store.GetInt("coin"), kCopies * kAdds);

  struct Case {
    std::int64_t start, delta, expected;
  } cases[] = {{INT32_MAX, 10, INT32_MAX},        {INT32_MAX - 3, 10, INT32_MAX},
               {INT32_MIN, -1, INT32_MIN},        {5, -8, -3},
               {INT64_MAX, INT64_MAX, INT32_MAX},  // a value beyond the bounds comes back within them
               {INT64_MIN, -1, INT32_MIN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.delta));
    store.SetInt("coin", c.start);
    EXPECT_EQ(store.AddInt("coin", c.delta, 0, INT32_MIN, INT32_MAX), c.expected);
    EXPECT_EQ(store.GetInt("coin"), c.expected);
  }
  store.Delete("level");
  EXPECT_EQ(store.AddInt("level", 1, 1, INT32_MIN, INT32_MAX), 2);  // absent: from the fallback
}

// Progress is raised in one transaction: a connection that read an old value never lowers
// what another connection stored meanwhile.
TEST_F(StoreTest, RaiseIntNeverLowersWhatAnotherConnectionStored) {
  Store game = Store::Open(File());
  Store other = Store::Open(File());
  struct Case {
    const char* name;
    std::int64_t storedByOther, atLeast, expected;
  } cases[] = {{"the other is ahead", 7, 4, 7}, {"the same", 4, 4, 4}, {"behind", 3, 4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game.SetInt("current_level", 3);
    ASSERT_EQ(game.GetInt("current_level"), 3);  // what the game read before the other wrote
    other.SetInt("current_level", c.storedByOther);
    EXPECT_EQ(game.RaiseInt("current_level", c.atLeast, 1), c.expected);
    EXPECT_EQ(other.GetInt("current_level"), c.expected);
  }
  // Absent, or a string: raised from the fallback.
  other.Delete("current_level");
  EXPECT_EQ(game.RaiseInt("current_level", 1, 5), 5);
  EXPECT_FALSE(other.Has("current_level")) << "nothing to raise: nothing written";
  other.SetString("current_level", "ten");
  EXPECT_EQ(game.RaiseInt("current_level", 2, 1), 2);
  EXPECT_EQ(other.GetInt("current_level"), 2);

  // The preferences take the same path.
  engine::Prefs::Open(File());
  other.SetInt("current_level", 9);
  EXPECT_EQ(engine::Prefs::RaiseInt("current_level", 6, 1), 9);
  engine::Prefs::Close();
  EXPECT_EQ(other.GetInt("current_level"), 9);
}

class FullDiskTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    engine::testing::FullDisk::Install();
  }
  void TearDown() override {
    engine::testing::FullDisk::full() = false;
    engine::Prefs::Close();
    engine::Prefs::OnSaveFailed({});
    StoreTest::TearDown();
  }
  static void Fill(bool full) { engine::testing::FullDisk::full() = full; }
};

// A start on a full disk is refused saying so, whether the store is new or only its
// write-ahead files need the space.
TEST_F(FullDiskTest, OpeningOnAFullDiskSaysTheDiskIsFull) {
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "an existing store" : "a new store");
    if (existing) Store::Open(File()).SetInt("coin", 7);  // closed cleanly: no write-ahead files
    Fill(true);
    try {
      Store::Open(File());
      ADD_FAILURE() << "opened";
    } catch (const StoreError& e) {
      EXPECT_TRUE(e.DiskFull());
      EXPECT_NE(std::string(e.what()).find("cannot be written: the disk is full"), std::string::npos) << e.what();
    }
    Fill(false);
    if (existing) EXPECT_EQ(Store::Open(File()).GetInt("coin"), 7);
    fs::remove(File());
  }
}

// A save refused for want of space keeps the game going: the change is kept and read
// back, the listener hears of it once, and it is written once space returns.
TEST_F(FullDiskTest, ChangesKeptWhileTheDiskIsFullAreWrittenWhenSpaceReturns) {
  int told = 0;
  engine::Prefs::OnSaveFailed([&](const StoreError& e) {
    ++told;
    EXPECT_TRUE(e.DiskFull());
  });
  engine::Prefs::Open(File());
  engine::Prefs::SetInt("coin", 10);
  engine::Prefs::SetString("dateOfTomorrow", "then");

  Fill(true);
  EXPECT_NO_THROW(engine::Prefs::SetInt("coin", 20));
  EXPECT_EQ(engine::Prefs::AddInt("coin", 5, 0), 25);
  engine::Prefs::DeleteKey("dateOfTomorrow");
  EXPECT_EQ(told, 1);
  EXPECT_EQ(engine::Prefs::GetInt("coin"), 25);
  EXPECT_FALSE(engine::Prefs::HasKey("dateOfTomorrow"));
  EXPECT_TRUE(engine::Prefs::HasUnsavedChanges());
  EXPECT_FALSE(engine::Prefs::SaveUnsaved());
  EXPECT_EQ(engine::Prefs::store().GetInt("coin"), 10);  // the file still holds the old value

  Fill(false);
  engine::Prefs::SetInt("booster_time_text", 1);  // the next write takes the kept ones first
  EXPECT_FALSE(engine::Prefs::HasUnsavedChanges());
  engine::Prefs::Close();
  Store reopened = Store::Open(File());
  EXPECT_EQ(reopened.GetInt("coin"), 25);
  EXPECT_FALSE(reopened.Has("dateOfTomorrow"));
  EXPECT_EQ(reopened.GetInt("booster_time_text"), 1);

  // A later shortage is told again.
  engine::Prefs::Open(File());
  Fill(true);
  engine::Prefs::SetInt("coin", 30);
  EXPECT_EQ(told, 2);
}

// On a full disk a raise is kept with the unsaved changes, and never lowers either.
TEST_F(FullDiskTest, RaiseOnAFullDiskIsKeptUntilSpaceReturns) {
  engine::Prefs::Open(File());
  engine::Prefs::SetInt("current_level", 5);
  Fill(true);
  EXPECT_EQ(engine::Prefs::RaiseInt("current_level", 3, 1), 5);
  EXPECT_FALSE(engine::Prefs::HasUnsavedChanges()) << "nothing to raise: nothing kept";
  EXPECT_EQ(engine::Prefs::RaiseInt("current_level", 6, 1), 6);
  EXPECT_EQ(engine::Prefs::RaiseInt("current_level", 4, 1), 6) << "the kept value is not lowered";
  EXPECT_TRUE(engine::Prefs::HasUnsavedChanges());
  EXPECT_EQ(engine::Prefs::store().GetInt("current_level"), 5);
  Fill(false);
  EXPECT_EQ(engine::Prefs::RaiseInt("current_level", 2, 1), 6);
  EXPECT_FALSE(engine::Prefs::HasUnsavedChanges());
  engine::Prefs::Close();
  EXPECT_EQ(Store::Open(File()).GetInt("current_level"), 6);
}

}  // namespace
