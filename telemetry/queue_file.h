// The saved queue of important messages ("ImportantMessage" in the data path).
// Format: docs/telemetry-queue.md. Whole writes replace the file atomically, appends go
// in place behind a record that the next read finishes them from: a process killed
// mid-write leaves the old queue or the new one, never a torn file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "telemetry/cs_messages.h"

namespace Zembra {

// One queued message with the id the server stores it under once. Immutable and cheap
// to copy, so that a snapshot of the queue can be written on another thread. Held as
// its JSON text (what is emitted and saved), not as a message object: a queue at its
// bound is mostly these texts.
class QueuedMessage {
 public:
  // A new id when none is given.
  explicit QueuedMessage(std::unique_ptr<CSMessage> message, std::string id = {});
  template <class M>
  QueuedMessage(std::unique_ptr<M> message) : QueuedMessage(std::unique_ptr<CSMessage>(std::move(message))) {}

  // The message rebuilt from its text, for a reader that needs the object (a copy; throws
  // MessageError for a class that cannot be queued).
  std::unique_ptr<const CSMessage> get() const;
  std::unique_ptr<const CSMessage> operator->() const { return get(); }
  std::string_view id() const { return std::string_view(entry_->data).substr(0, entry_->idLength); }
  // The message's JSON, compact.
  std::string_view text() const { return std::string_view(entry_->data).substr(entry_->idLength); }
  std::size_t bytes() const { return entry_->data.size() - entry_->idLength; }
  const std::string& typeName() const { return *entry_->typeName; }
  const std::string& event() const { return *entry_->event; }
  std::int64_t clientTime() const { return entry_->clientTime; }
  bool persistable() const { return entry_->persistable; }

  static std::string NewId();

 private:
  struct Entry {
    std::string data;  // the id, then the text: one allocation for both
    std::uint8_t idLength = 0;
    const std::string* typeName = nullptr;  // interned: a few names for every message
    const std::string* event = nullptr;
    std::int64_t clientTime = 0;
    bool persistable = false;
  };
  std::shared_ptr<const Entry> entry_;
};

using MessageQueue = std::deque<QueuedMessage>;

class QueueFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An entry of the file that does not read as a queued message, as it was written.
struct UnreadableEntry {
  std::size_t index = 0;  // its place in the file
  json entry;
  std::string reason;  // names the file, the entry and the fault
};

class QueueFile {
 public:
  static constexpr const char* kFileName = "ImportantMessage";
  static constexpr int kVersion = 1;
  static constexpr std::size_t kMaxIdLength = 64;

  // The saved queue; nothing when the file is missing or empty. Throws QueueFileError
  // naming the file and what is wrong with it. Entries saved without an id get one made
  // from their place and content, the same at every read of the same file.
  static std::optional<MessageQueue> Read(const std::filesystem::path& file);
  // The same, except that an entry that does not read is left out and added to
  // `unreadable` instead of failing the whole file.
  static std::optional<MessageQueue> Read(const std::filesystem::path& file, std::vector<UnreadableEntry>& unreadable);
  // Writes these entries, in the queue file's format, to a new file beside `file`
  // ("ImportantMessage.unreadable", then ".unreadable.1", ...: never over an earlier
  // one) and returns its path. Throws QueueFileError.
  static std::filesystem::path SetAside(const std::filesystem::path& file, const std::vector<UnreadableEntry>& entries);
  // Moves the whole file to such a new name and returns it. Throws QueueFileError.
  static std::filesystem::path MoveAside(const std::filesystem::path& file);
  // Writes a temporary file beside `file`, syncs it and renames it over `file`;
  // `beforeRename`, if given, is called with the temporary file's path once it is synced
  // (it may append to it). Throws QueueFileError; the old file is then untouched.
  static void Write(const std::filesystem::path& file, const MessageQueue& queue,
                    const std::function<void(const std::filesystem::path&)>& beforeRename = {});
  // Adds these messages at the end of the file's queue in place, as Write would have
  // written them, and syncs it: the file stays one object of this format, readable by
  // every reader of it. The change is first recorded in a file beside it
  // ("ImportantMessage.append"), so that a read after a process killed mid-append
  // finishes it (FinishAppend); `record` false skips that, for a file that nothing reads
  // yet (Write's temporary one). False, with nothing changed, when the file does not end
  // as Write ends it (or is missing): the caller writes it whole. Throws QueueFileError.
  static bool Append(const std::filesystem::path& file, const std::vector<QueuedMessage>& messages, bool record = true);
  // Completes an append that a kill cut short; does nothing otherwise. Read calls it.
  static void FinishAppend(const std::filesystem::path& file);
};

}  // namespace Zembra
