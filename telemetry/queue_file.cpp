#include "telemetry/queue_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <random>
#include <tuple>

#include "engine/core/data_file.h"
#include "engine/core/json_read.h"
#include "engine/core/save_files.h"

namespace Zembra {

namespace {
constexpr const char* kFormat = "errand-city telemetry queue";

std::string Reason(const std::filesystem::path& file, const std::string& what) { return file.string() + ": " + what; }

void WriteAll(int fd, const std::string& bytes, const std::filesystem::path& tmp) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw QueueFileError(Reason(tmp, std::string("cannot write: ") + std::strerror(errno)));
    done += static_cast<std::size_t>(n);
  }
}
// How Write ends the file after the last entry (or after the "[" of an empty queue).
std::string Tail() { return "],\"version\":" + std::to_string(QueueFile::kVersion) + "}\n"; }

// As the entry object would dump: its keys in order, the message's text as it is.
void AddEntry(std::string& bytes, const QueuedMessage& message) {
  bytes += "{\"id\":" + json(std::string(message.id())).dump() + ",\"message\":";
  bytes += message.text();
  bytes += ",\"type\":" + json(message.typeName()).dump() + "}";
}

std::uint64_t Fnv(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

// What an append in place is about to write, kept beside the queue file until it is done.
std::filesystem::path AppendRecord(const std::filesystem::path& file) { return file.string() + ".append"; }
constexpr const char* kRecordHeader = "errand-city telemetry queue append 1";
constexpr std::size_t kMaxRecordBytes = std::size_t{64} << 20;

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

void PwriteAll(int fd, std::string_view bytes, off_t at, const std::filesystem::path& file) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw QueueFileError(Reason(file, std::string("cannot write: ") + std::strerror(errno)));
    done += static_cast<std::size_t>(n);
  }
}

bool PreadAll(int fd, std::string& bytes, off_t at) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void DataSync(int fd, const std::filesystem::path& file) {
  if (::fdatasync(fd) != 0)
    throw QueueFileError(Reason(file, std::string("cannot be synced: ") + std::strerror(errno)));
}

int OpenQueueFile(const std::filesystem::path& file, int flags) {
  try {
    return engine::DataFile::OpenIfExists(file, flags);
  } catch (const engine::DataFileError& e) {
    throw QueueFileError(e.what());
  }
}

// Appends in place; `record`: first keep what is written in AppendRecord (not for a file
// that nothing reads yet, as Write's temporary one).
bool AppendTo(const std::filesystem::path& file, const std::vector<QueuedMessage>& messages, bool record) {
  if (messages.empty()) return true;
  for (const auto& message : messages)
    if (!message.persistable()) throw QueueFileError(Reason(file, message.typeName() + " cannot be kept in the queue"));
  Fd queue{OpenQueueFile(file, O_RDWR)};
  if (queue.fd < 0) return false;
  struct stat info {};
  if (::fstat(queue.fd, &info) != 0)
    throw QueueFileError(Reason(file, std::string("cannot be read: ") + std::strerror(errno)));
  // The file must end as Write ends it: "[" (no entry) or "}" (an entry), then the tail.
  const std::string tail = Tail();
  std::string end(tail.size() + 1, '\0');
  if (info.st_size < static_cast<off_t>(end.size())) return false;
  const off_t at = info.st_size - static_cast<off_t>(end.size());
  if (!PreadAll(queue.fd, end, at)) return false;
  if (end.compare(1, std::string::npos, tail) != 0 || (end[0] != '[' && end[0] != '}')) return false;
  std::string bytes(1, end[0]);
  for (const auto& message : messages) {
    if (bytes.size() > 1 || end[0] == '}') bytes += ',';
    AddEntry(bytes, message);
  }
  bytes += tail;

  Fd kept;
  if (record) {
    const std::filesystem::path path = AppendRecord(file);
    try {
      kept.fd = engine::DataFile::Open(path, O_RDWR | O_CREAT);
    } catch (const engine::DataFileError& e) {
      throw QueueFileError(e.what());
    }
    char header[160];
    std::snprintf(header, sizeof header, "%s %llu %lld %zu %016llx\n", kRecordHeader,
                  static_cast<unsigned long long>(info.st_ino), static_cast<long long>(at), bytes.size(),
                  static_cast<unsigned long long>(Fnv(bytes)));
    if (::ftruncate(kept.fd, 0) != 0)
      throw QueueFileError(Reason(path, std::string("cannot be emptied: ") + std::strerror(errno)));
    PwriteAll(kept.fd, std::string(header) + bytes, 0, path);
    DataSync(kept.fd, path);
  }
  PwriteAll(queue.fd, bytes, at, file);
  DataSync(queue.fd, file);
  if (record) (void)!::ftruncate(kept.fd, 0);  // a record left whole is harmless: FinishAppend finds it done
  engine::SaveFiles::Committed();
  return true;
}

// 64-bit FNV-1a: a stable id for an entry saved before entries had ids.
std::string LegacyId(std::size_t index, const std::string& type, const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : type + '\n' + text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char id[48];
  std::snprintf(id, sizeof id, "legacy-%zu-%016llx", index, static_cast<unsigned long long>(hash));
  return id;
}
}  // namespace

namespace {
// The class and event names, one copy each (the reading thread makes messages too).
const std::string* Intern(std::string name) {
  static std::mutex mutex;
  static std::set<std::string> names;
  std::lock_guard lock(mutex);
  return &*names.insert(std::move(name)).first;
}
}  // namespace

QueuedMessage::QueuedMessage(std::unique_ptr<CSMessage> message, std::string id) {
  auto entry = std::make_shared<Entry>();
  if (id.empty()) id = NewId();
  if (id.size() > QueueFile::kMaxIdLength) throw QueueFileError("a message id longer than 64 characters");
  entry->idLength = static_cast<std::uint8_t>(id.size());
  entry->data = std::move(id) + message->ToJson().dump();
  entry->data.shrink_to_fit();
  entry->typeName = Intern(message->TypeName());
  entry->event = Intern(message->GetEvent());
  entry->clientTime = message->clientTime;
  entry->persistable = message->Persistable();
  entry_ = std::move(entry);
}

std::unique_ptr<const CSMessage> QueuedMessage::get() const {
  return MakePersistableMessage(typeName(), json::parse(text()));
}

std::string QueuedMessage::NewId() {
  // One generator per thread, so ids can be made on several threads without a lock. Two 64-bit
  // numbers give 32 hex digits.
  thread_local std::mt19937_64 random{std::random_device{}()};
  char id[40];
  std::snprintf(id, sizeof id, "%016llx%016llx", static_cast<unsigned long long>(random()),
                static_cast<unsigned long long>(random()));
  return id;
}

namespace {
// Reads the queue file's root as a tree, except for the elements of its "messages"
// array: each is built alone and handed to `onEntry`, then dropped. The nesting limit
// is the one of every JSON read from outside.
class QueueSax {
 public:
  using Dom = nlohmann::detail::json_sax_dom_parser<json>;
  QueueSax(json& root, std::function<void(std::size_t, json&)> onEntry)
      : root_(root, /*allow_exceptions=*/false), onEntry_(std::move(onEntry)) {}

  bool null() {
    return Value([](Dom& d) { return d.null(); });
  }
  bool boolean(bool v) {
    return Value([&](Dom& d) { return d.boolean(v); });
  }
  bool number_integer(json::number_integer_t v) {
    return Value([&](Dom& d) { return d.number_integer(v); });
  }
  bool number_unsigned(json::number_unsigned_t v) {
    return Value([&](Dom& d) { return d.number_unsigned(v); });
  }
  bool number_float(json::number_float_t v, const json::string_t& t) {
    return Value([&](Dom& d) { return d.number_float(v, t); });
  }
  bool string(json::string_t& v) {
    return Value([&](Dom& d) { return d.string(v); });
  }
  bool binary(json::binary_t& v) {
    return Value([&](Dom& d) { return d.binary(v); });
  }
  bool key(json::string_t& v) {
    if (depth_ == 1) member_ = v;
    return Target().key(v);
  }
  bool start_object(std::size_t n) { return Open() && Begin().start_object(n); }
  bool start_array(std::size_t n) {
    if (!Open()) return false;
    const bool messages = depth_ == 2 && member_ == "messages";
    if (!Begin().start_array(n)) return false;
    if (messages) inMessages_ = true;
    return true;
  }
  bool end_object() {
    return Close([](Dom& d) { return d.end_object(); });
  }
  bool end_array() {
    if (depth_ == 2 && inMessages_ && !entry_) inMessages_ = false;
    return Close([](Dom& d) { return d.end_array(); });
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    const bool outOfRange = dynamic_cast<const nlohmann::detail::out_of_range*>(&e) != nullptr;
    error_ = std::string(outOfRange ? "cannot be read: " : "not valid JSON: ") + e.what();
    return false;
  }
  const std::string& error() const { return error_; }

 private:
  Dom& Target() { return entry_ ? entry_->dom : root_; }
  // A new element of "messages" starts its own tree.
  Dom& Begin() {
    if (inMessages_ && !entry_ && depth_ == 3) entry_ = std::make_unique<Entry>();
    return Target();
  }
  template <class F> bool Value(F f) {
    if (inMessages_ && !entry_ && depth_ == 2) {  // a bare value as an element
      Entry single;
      if (!f(single.dom)) return false;
      onEntry_(index_++, single.tree);
      return true;
    }
    return f(Target());
  }
  template <class F> bool Close(F f) {
    const bool ok = f(Target());
    --depth_;
    if (entry_ && depth_ == 2) {
      onEntry_(index_++, entry_->tree);
      entry_.reset();
    }
    return ok;
  }
  bool Open() {
    if (++depth_ <= engine::kJsonMaxDepth) return true;
    error_ = "nested deeper than " + std::to_string(engine::kJsonMaxDepth) + " levels";
    return false;
  }

  struct Entry {
    json tree;
    Dom dom{tree, /*allow_exceptions=*/false};
  };
  Dom root_;
  std::function<void(std::size_t, json&)> onEntry_;
  std::unique_ptr<Entry> entry_;
  int depth_ = 0;
  bool inMessages_ = false;
  std::size_t index_ = 0;
  std::string member_, error_;
};

// One element of "messages" as a queued message; throws QueueFileError naming it.
QueuedMessage ReadEntry(const std::filesystem::path& file, std::size_t i, const json& entry) {
  const std::string where = "message " + std::to_string(i);
  if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string() || !entry.contains("message"))
    throw QueueFileError(Reason(file, where + " needs a \"type\" string and a \"message\" object"));
  std::string id;
  if (entry.contains("id")) {
    const json& given = entry["id"];
    if (!given.is_string() || given.get_ref<const std::string&>().empty() ||
        given.get_ref<const std::string&>().size() > QueueFile::kMaxIdLength)
      throw QueueFileError(Reason(
          file, where + ": \"id\" must be a text of 1 to " + std::to_string(QueueFile::kMaxIdLength) + " characters"));
    id = given.get<std::string>();
  } else {
    id = LegacyId(i, entry["type"].get<std::string>(), entry["message"].dump());
  }
  try {
    return QueuedMessage(MakePersistableMessage(entry["type"].get<std::string>(), entry["message"]), std::move(id));
  } catch (const MessageError& e) {
    throw QueueFileError(Reason(file, where + ": " + e.what()));
  }
}

std::optional<MessageQueue> ReadQueue(const std::filesystem::path& file, std::vector<UnreadableEntry>* unreadable) {
  try {
    QueueFile::FinishAppend(file);
  } catch (const QueueFileError&) {
    // Not finished (a full disk, say): the file is read as it is, and a torn one is
    // reported and set aside like any file that does not read.
  }
  int fd = -1;
  try {
    fd = engine::DataFile::OpenIfExists(file, O_RDONLY);
  } catch (const engine::DataFileError& e) {
    throw QueueFileError(e.what());
  }
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_size == 0) {
    ::close(fd);
    return std::nullopt;
  }
  std::FILE* in = ::fdopen(fd, "rb");
  if (!in) {
    ::close(fd);
    throw QueueFileError(Reason(file, "cannot be read"));
  }
  struct Closer {
    std::FILE* f;
    ~Closer() { std::fclose(f); }
  } closer{in};

  // The entries are read one at a time: a long queue never exists as one JSON tree.
  MessageQueue queue;
  std::vector<UnreadableEntry> bad;
  json root;
  QueueSax sax(root, [&](std::size_t i, json& entry) {
    try {
      queue.push_back(ReadEntry(file, i, entry));
    } catch (const QueueFileError& e) {
      bad.push_back({i, std::move(entry), e.what()});
    }
  });
  const bool parsed = json::sax_parse(in, &sax, json::input_format_t::json, /*strict=*/true);
  if (std::ferror(in)) throw QueueFileError(Reason(file, std::string("cannot be read: ") + std::strerror(errno)));
  if (!parsed) throw QueueFileError(Reason(file, sax.error().empty() ? std::string("not valid JSON") : sax.error()));
  if (!root.is_object() || root.value("format", "") != kFormat)
    throw QueueFileError(Reason(file, "not a telemetry queue file"));
  if (!root.contains("version") || root["version"] != QueueFile::kVersion)
    throw QueueFileError(Reason(file, "unsupported queue version " + root.value("version", json()).dump()));
  if (!root.contains("messages") || !root["messages"].is_array())
    throw QueueFileError(Reason(file, "\"messages\" must be an array"));
  if (!bad.empty() && !unreadable) throw QueueFileError(bad.front().reason);
  if (unreadable)
    for (UnreadableEntry& e : bad) unreadable->push_back(std::move(e));
  return queue;
}

// Opens a new file named after `file` with this suffix, or the first of ".1", ".2", ...
// after it that does not exist yet.
std::pair<int, std::filesystem::path> NewAsideFile(const std::filesystem::path& file) {
  constexpr int kMaxCopies = 1000;
  for (int n = 0; n < kMaxCopies; ++n) {
    const std::filesystem::path aside = file.string() + ".unreadable" + (n ? "." + std::to_string(n) : "");
    try {
      return {engine::DataFile::Open(aside, O_WRONLY | O_CREAT | O_EXCL), aside};
    } catch (const engine::DataFileError&) {
      std::error_code ec;
      if (!std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) throw;  // not taken: a real fault
    }
  }
  throw QueueFileError(Reason(file, "already " + std::to_string(kMaxCopies) + " set-aside copies beside it"));
}
}  // namespace

std::optional<MessageQueue> QueueFile::Read(const std::filesystem::path& file) { return ReadQueue(file, nullptr); }

std::optional<MessageQueue> QueueFile::Read(const std::filesystem::path& file,
                                            std::vector<UnreadableEntry>& unreadable) {
  return ReadQueue(file, &unreadable);
}

std::filesystem::path QueueFile::SetAside(const std::filesystem::path& file,
                                          const std::vector<UnreadableEntry>& entries) {
  json messages = json::array();
  for (const UnreadableEntry& e : entries) messages.push_back(e.entry);
  const std::string bytes =
      json{{"format", kFormat}, {"version", kVersion}, {"messages", std::move(messages)}}.dump() + "\n";
  int fd = -1;
  std::filesystem::path aside;
  try {
    std::tie(fd, aside) = NewAsideFile(file);
  } catch (const engine::DataFileError& e) {
    throw QueueFileError(e.what());
  }
  try {
    WriteAll(fd, bytes, aside);
    if (::fsync(fd) != 0) throw QueueFileError(Reason(aside, std::string("cannot be synced: ") + std::strerror(errno)));
  } catch (...) {
    ::close(fd);
    ::unlink(aside.c_str());
    throw;
  }
  ::close(fd);
  return aside;
}

// The new name is first made as an empty file of ours, then the file renamed over it.
std::filesystem::path QueueFile::MoveAside(const std::filesystem::path& file) {
  int fd = -1;
  std::filesystem::path aside;
  try {
    std::tie(fd, aside) = NewAsideFile(file);
  } catch (const engine::DataFileError& e) {
    throw QueueFileError(e.what());
  }
  ::close(fd);
  if (::rename(file.c_str(), aside.c_str()) != 0) {
    const int error = errno;
    ::unlink(aside.c_str());
    throw QueueFileError(Reason(file, std::string("cannot be moved aside: ") + std::strerror(error)));
  }
  return aside;
}

bool QueueFile::Append(const std::filesystem::path& file, const std::vector<QueuedMessage>& messages, bool record) {
  return AppendTo(file, messages, record);
}

// The record names the file (its inode), where the append began and what it wrote. It
// is applied again only to that file, at a size that a cut short write of it leaves, and
// when the bytes are not all there; then it goes.
void QueueFile::FinishAppend(const std::filesystem::path& file) {
  const std::filesystem::path path = AppendRecord(file);
  Fd kept;
  try {
    kept.fd = engine::DataFile::OpenIfExists(path, O_RDWR);
  } catch (const engine::DataFileError&) {
    return;  // not ours to read (a link, a folder): the queue file is read as it is
  }
  struct stat recordInfo {};
  if (kept.fd < 0 || ::fstat(kept.fd, &recordInfo) != 0 || recordInfo.st_size == 0) return;
  const auto done = [&] { (void)!::ftruncate(kept.fd, 0); };
  if (static_cast<std::size_t>(recordInfo.st_size) > kMaxRecordBytes) return done();
  std::string record(static_cast<std::size_t>(recordInfo.st_size), '\0');
  if (!PreadAll(kept.fd, record, 0)) return done();
  const std::size_t newline = record.find('\n');
  unsigned long long inode = 0, hash = 0;
  long long at = -1;
  std::size_t length = 0;
  char name[64] = {};
  if (newline == std::string::npos || newline > 200 ||
      std::sscanf(record.substr(0, newline).c_str(), "errand-city telemetry queue append %63s %llu %lld %zu %llx", name,
                  &inode, &at, &length, &hash) != 5 ||
      std::string(name) != "1" || at < 0 || length != record.size() - newline - 1)
    return done();  // cut short itself: the file was not touched yet
  const std::string_view bytes = std::string_view(record).substr(newline + 1);
  if (Fnv(bytes) != hash) return done();

  Fd queue{OpenQueueFile(file, O_RDWR)};
  struct stat info {};
  if (queue.fd < 0 || ::fstat(queue.fd, &info) != 0 || static_cast<unsigned long long>(info.st_ino) != inode)
    return done();
  const off_t end = static_cast<off_t>(at) + static_cast<off_t>(length);
  const off_t before = static_cast<off_t>(at) + static_cast<off_t>(Tail().size() + 1);
  if (info.st_size < before || info.st_size > end) return done();
  std::string there(length, '\0');
  if (info.st_size == end && PreadAll(queue.fd, there, at) && there == bytes) return done();
  PwriteAll(queue.fd, bytes, at, file);
  if (::ftruncate(queue.fd, end) != 0)
    throw QueueFileError(Reason(file, std::string("cannot be finished: ") + std::strerror(errno)));
  DataSync(queue.fd, file);
  done();
}

void QueueFile::Write(const std::filesystem::path& file, const MessageQueue& queue,
                      const std::function<void(const std::filesystem::path&)>& beforeRename) {
  for (const auto& message : queue)
    if (!message.persistable()) throw QueueFileError(Reason(file, message.typeName() + " cannot be kept in the queue"));

  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path tmp = file.string() + ".tmp";
  // A stale temporary file (or anything planted under its name) goes; the new one is ours.
  ::unlink(tmp.c_str());
  int fd = -1;
  try {
    fd = engine::DataFile::Open(tmp, O_WRONLY | O_CREAT | O_EXCL);
  } catch (const engine::DataFileError& e) {
    throw QueueFileError(std::string(e.what()));
  }
  try {
    // The same text as dumping the whole object, one entry at a time and written a chunk
    // at a time: a long queue never exists as one JSON tree or one text.
    constexpr std::size_t kChunk = 1 << 20;
    std::string bytes;
    bytes.reserve(kChunk + 4096);
    bytes += json{{"format", kFormat}}.dump();
    bytes.back() = ',';
    bytes += "\"messages\":[";
    bool first = true;
    for (const auto& message : queue) {
      if (!first) bytes += ',';
      first = false;
      AddEntry(bytes, message);
      if (bytes.size() >= kChunk) {
        WriteAll(fd, bytes, tmp);
        bytes.clear();
      }
    }
    bytes += Tail();
    WriteAll(fd, bytes, tmp);
    if (::fsync(fd) != 0) throw QueueFileError(Reason(tmp, std::string("cannot be synced: ") + std::strerror(errno)));
    if (beforeRename) beforeRename(tmp);
  } catch (...) {
    ::close(fd);
    ::unlink(tmp.c_str());
    throw;
  }
  ::close(fd);
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    throw QueueFileError(Reason(file, std::string("cannot be replaced: ") + std::strerror(err)));
  }
  ::unlink(AppendRecord(file).c_str());  // describes a file that is gone
  // The rename itself reaches the disk with the folder.
  const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  engine::SaveFiles::Committed();  // and beyond the page, in the browser
}

}  // namespace Zembra
