// Writes snapshots of the offline queue to its file on a thread of its own, so that a
// long queue is saved without stopping the frame (where no thread can be started, as in
// the browser, Submit writes at once). Only the newest waiting snapshot is
// written; a write made on the caller's thread (WriteNow) is ordered after any write in
// progress and replaces the waiting one. A message appended (Append) goes into the file
// in place at once, and into the snapshot waiting or being written, so that no write
// replaces the file with one that lacks it.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "telemetry/queue_file.h"

namespace Zembra {

class QueueWriter {
 public:
  QueueWriter() = default;
  ~QueueWriter();  // finishes the waiting write
  QueueWriter(const QueueWriter&) = delete;
  QueueWriter& operator=(const QueueWriter&) = delete;

  // `generation`: a number the caller gives the snapshot; WrittenGeneration() is the
  // highest of those written whole.
  void Submit(const std::filesystem::path& file, MessageQueue snapshot, std::uint64_t generation = 0);
  std::uint64_t WrittenGeneration() const;
  // Throws QueueFileError as QueueFile::Write does.
  void WriteNow(const std::filesystem::path& file, const MessageQueue& queue);
  // Appends the message to the file in place (QueueFile::Append) and to the snapshots
  // under way. False, with nothing changed, when the file cannot take an append. Throws
  // QueueFileError.
  bool Append(const std::filesystem::path& file, const QueuedMessage& message);
  bool Idle() const;
  void WaitIdle();
  // The last background failure, once.
  std::optional<std::string> TakeError();

 private:
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  struct Waiting {
    std::filesystem::path file;
    MessageQueue queue;
    std::uint64_t generation = 0;
  };
  std::optional<Waiting> waiting_;
  std::vector<QueuedMessage> appended_;  // since the snapshot being written was taken
  std::uint64_t written_ = 0;
  bool writing_ = false, stop_ = false;
  std::optional<std::string> error_;
  std::thread thread_;
};

}  // namespace Zembra
