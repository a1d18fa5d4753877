// The important messages waiting for the server's acknowledgement, in order, and their
// file. The file is read once per run (on a thread of its own when started early) and
// merged with what was queued in memory meanwhile; after that the memory is the queue and
// the file its copy. Bounded by total size and age: the oldest go first, each drop logged.
#pragma once
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "telemetry/ack_journal.h"
#include "telemetry/queue_file.h"
#include "telemetry/queue_writer.h"

namespace Zembra {

class OfflineQueue {
 public:
  // Settings: "telemetry.queue_max_mb" and "telemetry.queue_max_days".
  static constexpr const char* kMaxMegabytesSetting = "telemetry.queue_max_mb";
  static constexpr const char* kMaxDaysSetting = "telemetry.queue_max_days";

  OfflineQueue() = default;
  ~OfflineQueue();  // waits for a read or a write in progress
  OfflineQueue(const OfflineQueue&) = delete;
  OfflineQueue& operator=(const OfflineQueue&) = delete;

  // Starts reading `file` in the background (once per run; later calls do nothing).
  void StartLoading(const std::filesystem::path& file);
  // Whether the file has been read and merged; merges a finished read. Never blocks.
  bool Loaded();
  // Reads (or waits for the read of) the file and merges it.
  void Load(const std::filesystem::path& file);

  // Appends with a new id, applies the bounds and writes it to the file now: at the
  // file's end in place when the file holds the rest of the queue, else the whole file
  // (throws QueueFileError; the message stays queued).
  void Push(std::unique_ptr<CSMessage> message);
  // Takes the message with this id out; its index then, or nothing when not queued.
  std::optional<std::size_t> Remove(const std::string& id);
  // Appends the acknowledgements since the last call to the journal, and writes the
  // file in the background when it is behind the queue, no write is under way and the
  // last began a while ago (at once when the queue is empty); logs a failed write.
  void SaveSoon();
  void SaveNow();  // throws QueueFileError
  void WaitForSaves();
  // The file (and no journal beside it) holds the queue.
  bool Saved() const { return !dirty_ && acked_.empty() && writer_.Idle() && writer_.WrittenGeneration() <= dropped_; }

  const MessageQueue& messages() const { return queue_; }
  std::size_t size() const { return queue_.size(); }
  bool empty() const { return queue_.empty(); }
  const QueuedMessage& operator[](std::size_t i) const { return queue_[i]; }
  std::size_t bytes() const { return bytes_; }

 private:
  // Made on the reading thread, so that the merge on the main thread is short.
  struct ReadResult {
    MessageQueue queue;                        // without repeated ids
    std::unordered_set<std::string_view> ids;  // views of the queued messages' own ids
    std::size_t bytes = 0;
    std::size_t repeated = 0;      // entries dropped for an id seen before
    std::size_t acknowledged = 0;  // entries dropped for an id in the journals
    std::optional<std::string> error;
    std::size_t unreadable = 0;        // entries that did not read, set aside
    std::string unreadableReason;      // of the first
    std::optional<std::string> aside;  // where they went, or why they could not
    bool asideFailed = false;
  };
  static ReadResult ReadFrom(const std::filesystem::path& file);
  void Merge(ReadResult result);
  void Bound();
  void PopFront();
  void JournalAcks();
  void Submit();  // a snapshot to the writer, starting the next journal
  void TakeWriterNews();

  std::filesystem::path file_;
  std::future<ReadResult> reading_;
  bool loaded_ = false;
  MessageQueue queue_;
  // Of queue_: views of the messages' own ids (which never move), taken out before their
  // message leaves the queue.
  std::unordered_set<std::string_view> ids_;
  std::size_t bytes_ = 0;
  bool dirty_ = false;  // the file is behind the queue
  // The file (with the snapshot the writer has) holds every queued message, so that a
  // new one may be appended to it; and the generation whose write makes it so.
  bool fileComplete_ = false;
  std::uint64_t completeAt_ = 0;
  std::size_t fileExcess_ = 0;  // bytes of messages the bounds dropped that the file still holds
  std::chrono::steady_clock::time_point lastSave_{};
  std::vector<std::string> acked_;  // removed since the last journal append
  AckJournal journal_;
  std::uint64_t dropped_ = 0;  // the journals up to this one are gone
  QueueWriter writer_;
};

}  // namespace Zembra
