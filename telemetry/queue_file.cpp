#include "telemetry/queue_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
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
// 64-bit FNV-1a: a stable id for an entry saved before entries had ids.
std::string LegacyId(std::size_t index, const std::string& type, const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : type + '\n' + text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char id[48];
  std::snprintf(id, sizeof id, "legacy-%zu-%016llx", index, static_cast<unsigned long long>(hash));
  return id;
}
}  // namespace

QueuedMessage::QueuedMessage(std::unique_ptr<CSMessage> message, std::string id) {
  auto entry = std::make_shared<Entry>();
  entry->bytes = message->ToJson().dump().size();
  entry->message = std::move(message);
  entry->id = id.empty() ? NewId() : std::move(id);
  entry_ = std::move(entry);
}

std::string QueuedMessage::NewId() {
  thread_local std::mt19937_64 random{std::random_device{}()};
  char id[40];
  std::snprintf(id, sizeof id, "%016llx%016llx", static_cast<unsigned long long>(random()),
                static_cast<unsigned long long>(random()));
  return id;
}

namespace {
std::optional<MessageQueue> ReadQueue(const std::filesystem::path& file, std::vector<UnreadableEntry>* unreadable) {
  int fd = -1;
  try {
    fd = engine::DataFile::OpenIfExists(file, O_RDONLY);
  } catch (const engine::DataFileError& e) {
    throw QueueFileError(e.what());
  }
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      throw QueueFileError(Reason(file, std::string("cannot be read: ") + std::strerror(error)));
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (bytes.empty()) return std::nullopt;

  json root;
  try {
    root = engine::ReadJson(bytes);
  } catch (const engine::JsonReadError& e) {
    throw QueueFileError(Reason(file, e.what()));
  }
  if (!root.is_object() || root.value("format", "") != kFormat)
    throw QueueFileError(Reason(file, "not a telemetry queue file"));
  if (!root.contains("version") || root["version"] != QueueFile::kVersion)
    throw QueueFileError(Reason(file, "unsupported queue version " + root.value("version", json()).dump()));
  json* messages = root.contains("messages") ? &root["messages"] : nullptr;
  if (!messages || !messages->is_array()) throw QueueFileError(Reason(file, "\"messages\" must be an array"));

  MessageQueue queue;
  for (std::size_t i = 0; i < messages->size(); ++i) {
    json& entry = (*messages)[i];
    const std::string where = "message " + std::to_string(i);
    try {
      if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string() || !entry.contains("message"))
        throw QueueFileError(Reason(file, where + " needs a \"type\" string and a \"message\" object"));
      std::string id;
      if (entry.contains("id")) {
        const json& given = entry["id"];
        if (!given.is_string() || given.get_ref<const std::string&>().empty() ||
            given.get_ref<const std::string&>().size() > QueueFile::kMaxIdLength)
          throw QueueFileError(Reason(file, where + ": \"id\" must be a text of 1 to " +
                                                std::to_string(QueueFile::kMaxIdLength) + " characters"));
        id = given.get<std::string>();
      } else {
        id = LegacyId(i, entry["type"].get<std::string>(), entry["message"].dump());
      }
      try {
        queue.emplace_back(MakePersistableMessage(entry["type"].get<std::string>(), entry["message"]), std::move(id));
      } catch (const MessageError& e) {
        throw QueueFileError(Reason(file, where + ": " + e.what()));
      }
    } catch (const QueueFileError& e) {
      if (!unreadable) throw;
      unreadable->push_back({i, std::move(entry), e.what()});
    }
  }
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

void QueueFile::Write(const std::filesystem::path& file, const MessageQueue& queue) {
  // The same text as dumping the whole object, one entry at a time: a long queue never
  // exists as one JSON tree.
  std::size_t size = 0;
  for (const auto& message : queue) size += message.bytes() + 100;
  std::string bytes;
  bytes.reserve(size + 100);
  bytes += json{{"format", kFormat}}.dump();
  bytes.back() = ',';
  bytes += "\"messages\":[";
  for (const auto& message : queue) {
    if (!message->Persistable())
      throw QueueFileError(Reason(file, message->TypeName() + " cannot be kept in the queue"));
    if (bytes.back() != '[') bytes += ',';
    bytes += json{{"id", message.id()}, {"type", message->TypeName()}, {"message", message->ToJson()}}.dump();
  }
  bytes += "],\"version\":" + std::to_string(kVersion) + "}\n";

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
    WriteAll(fd, bytes, tmp);
    if (::fsync(fd) != 0) throw QueueFileError(Reason(tmp, std::string("cannot be synced: ") + std::strerror(errno)));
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
