#include "engine/core/store.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>
#include <utility>

#include "engine/core/save_files.h"

namespace engine {
namespace {

// Long enough to ride out another connection's single write, short enough that a
// second copy of the game holding the file is reported at once.
constexpr int kBusyTimeoutMs = 200;

enum Statement { kGet, kSet, kDelete, kDeleteAll, kKeys, kStatementCount };

constexpr std::array<const char*, kStatementCount> kStatementSql = {
    "SELECT value FROM kv WHERE key = ?1",
    "INSERT INTO kv(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
    "DELETE FROM kv WHERE key = ?1",
    "DELETE FROM kv",
    "SELECT key FROM kv ORDER BY key",
};

// The column has no declared type, so SQLite keeps each value's own type (integer or
// text) instead of converting it.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
    "WITHOUT ROWID";

// SQLite reports a full file system as SQLITE_FULL on most writes, but as an I/O error
// where it extends its shared-memory or journal files; the OS's error tells them apart.
bool IsDiskFull(int code, int systemErrno) {
  const int primary = code & 0xff;
  if (primary == SQLITE_FULL) return true;
  return (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) && (systemErrno == ENOSPC || systemErrno == EDQUOT);
}

std::string Describe(int code, int systemErrno) {
  if (IsDiskFull(code, systemErrno)) return "cannot be written: the disk is full";
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return "is not a store database or is damaged";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "is locked by another process or connection";
    case SQLITE_READONLY: return "is read-only";
    case SQLITE_CANTOPEN: return "cannot be opened";
    case SQLITE_PERM:
    case SQLITE_AUTH: return "is not accessible (permission denied)";
    case SQLITE_IOERR: return "cannot be read or written (I/O error)";
    default: return "failed";
  }
}

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& what, const std::string& detail,
                       bool diskFull = false) {
  throw StoreError("store \"" + file.string() + "\" " + what + " (" + detail + ")", diskFull);
}

}  // namespace

struct Store::Impl {
  std::filesystem::path file;
  sqlite3* db = nullptr;
  std::array<sqlite3_stmt*, kStatementCount> statements{};

  ~Impl() {
    for (sqlite3_stmt* s : statements) sqlite3_finalize(s);
    sqlite3_close(db);
  }

  [[noreturn]] void FailWith(int code, const char* action) const {
    std::string detail = std::string(action) + ": ";
    detail += db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    const int systemErrno = db != nullptr ? sqlite3_system_errno(db) : 0;
    Fail(file, Describe(code, systemErrno), detail, IsDiskFull(code, systemErrno));
  }

  void Exec(const char* sql, const char* action) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) FailWith(rc, action);
  }

  // Asks for a journal mode and returns the one in effect.
  std::string JournalMode(const char* wanted) {
    const std::string sql = std::string("PRAGMA journal_mode = ") + wanted;
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) {
      const std::string detail = std::string("opening: ") + sqlite3_errmsg(db);
      const int systemErrno = sqlite3_system_errno(db);
      sqlite3_finalize(s);
      Fail(file, Describe(rc, systemErrno), detail, IsDiskFull(rc, systemErrno));
    }
    std::string mode = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return mode;
  }

  // A prepared statement, reset and unbound when the use ends so it can be reused.
  class Use {
   public:
    Use(const Impl& impl, Statement which, const char* action)
        : impl_(impl), s_(impl.statements[which]), action_(action) {}
    ~Use() {
      sqlite3_reset(s_);
      sqlite3_clear_bindings(s_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    Use& Bind(int index, const std::string& text) {
      Check(sqlite3_bind_text64(s_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
      return *this;
    }
    Use& Bind(int index, std::int64_t value) {
      Check(sqlite3_bind_int64(s_, index, value));
      return *this;
    }
    // True when a row is available, false when done.
    bool Step() {
      const int rc = sqlite3_step(s_);
      if (rc == SQLITE_ROW) return true;
      if (rc == SQLITE_DONE) return false;
      impl_.FailWith(rc, action_);
    }
    int Type() const { return sqlite3_column_type(s_, 0); }
    std::int64_t Int() const { return sqlite3_column_int64(s_, 0); }
    std::string Text() const {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, 0));
      return p != nullptr ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, 0))) : std::string();
    }

   private:
    void Check(int rc) const {
      if (rc != SQLITE_OK) impl_.FailWith(rc, action_);
    }
    const Impl& impl_;
    sqlite3_stmt* s_;
    const char* action_;
  };
};

Store Store::Open(const std::filesystem::path& file) {
  auto impl = std::make_unique<Impl>();
  impl->file = file;

  std::error_code ec;
  if (file.has_parent_path()) {
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) Fail(file, "cannot be created", "creating its directory: " + ec.message());
  }
  if (std::filesystem::is_directory(file, ec)) {
    Fail(file, "cannot be opened", "it is a directory");
  }

  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE;
  const int rc = sqlite3_open_v2(file.c_str(), &impl->db, flags, nullptr);
  if (rc != SQLITE_OK) impl->FailWith(rc, "opening");
  sqlite3_busy_timeout(impl->db, kBusyTimeoutMs);
  // SQLite quietly falls back to read-only when it may not write the file.
  if (sqlite3_db_readonly(impl->db, "main") == 1) {
    Fail(file, "is read-only", "opening: no write permission");
  }

  // Taking the write lock here reports another holder of the file at open, not at the
  // first write.
  impl->Exec("BEGIN IMMEDIATE", "opening");
  if (sqlite3_exec(impl->db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
    const int code = sqlite3_extended_errcode(impl->db);
    const int systemErrno = sqlite3_system_errno(impl->db);
    const std::string message = sqlite3_errmsg(impl->db);
    sqlite3_exec(impl->db, "ROLLBACK", nullptr, nullptr, nullptr);
    Fail(file, Describe(code, systemErrno), "creating the table: " + message, IsDiskFull(code, systemErrno));
  }
  impl->Exec("COMMIT", "opening");

  for (int i = 0; i < kStatementCount; ++i) {
    const int prc =
        sqlite3_prepare_v3(impl->db, kStatementSql[i], -1, SQLITE_PREPARE_PERSISTENT, &impl->statements[i], nullptr);
    // A database made by something else may have a "kv" table of another shape; it is
    // refused before the journal mode below touches its header.
    if (prc != SQLITE_OK) {
      Fail(file, "is not a store database", std::string("reading: ") + sqlite3_errmsg(impl->db));
    }
  }

  // Every commit is kept beyond the process (the browser writes its files back after
  // the frame, by which time the commit under way has ended).
  sqlite3_commit_hook(
      impl->db,
      [](void*) {
        SaveFiles::Committed();
        return 0;
      },
      nullptr);

  // WAL + synchronous=NORMAL: a commit is in the OS before it returns, so it survives
  // a killed process; see docs/store.md for the power-loss trade-off.
  if (impl->JournalMode("WAL") == "wal") {
    impl->Exec("PRAGMA synchronous = NORMAL", "opening");
  } else {
    // Without WAL (a file system without shared memory), NORMAL could damage the file
    // on power loss; FULL does not.
    impl->Exec("PRAGMA synchronous = FULL", "opening");
  }
  return Store(std::move(impl));
}

Store::Store(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Store::Store(Store&&) noexcept = default;
Store& Store::operator=(Store&&) noexcept = default;
Store::~Store() = default;

Store::Impl& Store::Live() const {
  if (!impl_) throw StoreError("store used after it was moved from");
  return *impl_;
}

const std::filesystem::path& Store::File() const { return Live().file; }

bool Store::Has(const std::string& key) const {
  Impl::Use get(Live(), kGet, "reading");
  return get.Bind(1, key).Step();
}

std::optional<std::int64_t> Store::GetInt(const std::string& key) const {
  Impl::Use get(Live(), kGet, "reading");
  if (!get.Bind(1, key).Step() || get.Type() != SQLITE_INTEGER) return std::nullopt;
  return get.Int();
}

std::int64_t Store::GetInt(const std::string& key, std::int64_t fallback) const {
  return GetInt(key).value_or(fallback);
}

std::optional<std::string> Store::GetString(const std::string& key) const {
  Impl::Use get(Live(), kGet, "reading");
  if (!get.Bind(1, key).Step() || get.Type() != SQLITE_TEXT) return std::nullopt;
  return get.Text();
}

std::string Store::GetString(const std::string& key, const std::string& fallback) const {
  auto value = GetString(key);
  return value ? std::move(*value) : fallback;
}

void Store::SetInt(const std::string& key, std::int64_t value) {
  Impl::Use set(Live(), kSet, "writing");
  set.Bind(1, key).Bind(2, value).Step();
}

void Store::SetString(const std::string& key, const std::string& value) {
  Impl::Use set(Live(), kSet, "writing");
  set.Bind(1, key).Bind(2, value).Step();
}

std::int64_t Store::AddInt(const std::string& key, std::int64_t delta, std::int64_t fallback, std::int64_t min,
                           std::int64_t max) {
  std::int64_t sum = 0;
  Transaction([&] {
    sum = SaturatingAdd(GetInt(key, fallback), delta, min, max);
    SetInt(key, sum);
  });
  return sum;
}

std::int64_t Store::RaiseInt(const std::string& key, std::int64_t atLeast, std::int64_t fallback) {
  std::int64_t value = 0;
  Transaction([&] {
    value = GetInt(key, fallback);
    if (value < atLeast) SetInt(key, value = atLeast);
  });
  return value;
}

void Store::Transaction(const std::function<void()>& work) {
  Impl& impl = Live();
  impl.Exec("BEGIN IMMEDIATE", "writing");
  try {
    work();
    impl.Exec("COMMIT", "writing");
  } catch (...) {
    // SQLite may have rolled back already (a full disk does that).
    if (sqlite3_get_autocommit(impl.db) == 0) sqlite3_exec(impl.db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

std::int64_t SaturatingAdd(std::int64_t value, std::int64_t delta, std::int64_t min, std::int64_t max) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(value, delta, &sum)) sum = delta > 0 ? max : min;
  return std::clamp(sum, min, max);
}

void Store::Delete(const std::string& key) {
  Impl::Use del(Live(), kDelete, "deleting");
  del.Bind(1, key).Step();
}

void Store::DeleteAll() {
  Impl::Use del(Live(), kDeleteAll, "deleting");
  del.Step();
}

std::vector<std::string> Store::Keys() const {
  Impl::Use keys(Live(), kKeys, "reading");
  std::vector<std::string> out;
  while (keys.Step()) out.push_back(keys.Text());
  return out;
}

}  // namespace engine
