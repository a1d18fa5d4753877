#include "telemetry/queue_writer.h"

#include <algorithm>
#include <utility>

#include "engine/core/threads.h"

namespace Zembra {

QueueWriter::~QueueWriter() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so that Run cannot miss it between testing its condition and going to
    // sleep.
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void QueueWriter::Submit(const std::filesystem::path& file, MessageQueue snapshot, std::uint64_t generation) {
  if (!engine::CanStartThreads()) {
    try {
      WriteNow(file, snapshot);
      std::lock_guard lock(mutex_);
      written_ = std::max(written_, generation);
    } catch (const std::exception& e) {
      std::lock_guard lock(mutex_);
      error_ = e.what();
    }
    return;
  }
  {
    std::lock_guard lock(mutex_);
    waiting_.emplace(Waiting{file, std::move(snapshot), generation});
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  wake_.notify_all();
}

void QueueWriter::WriteNow(const std::filesystem::path& file, const MessageQueue& queue) {
  std::unique_lock lock(mutex_);
  // The waiting snapshot is dropped first, or it could be written later over this queue.
  waiting_.reset();
  idle_.wait(lock, [this] { return !writing_; });
  writing_ = true;  // holds the background thread off while this write runs
  lock.unlock();
  try {
    QueueFile::Write(file, queue);
  } catch (...) {
    lock.lock();
    writing_ = false;
    idle_.notify_all();
    throw;
  }
  lock.lock();
  writing_ = false;
  idle_.notify_all();
  // A Submit during this write woke Run while writing_ was still true, so Run went back to sleep
  // and needs another wake-up.
  wake_.notify_all();
}

bool QueueWriter::Append(const std::filesystem::path& file, const QueuedMessage& message) {
  // Under the lock: a background write renames its file only while holding it.
  std::lock_guard lock(mutex_);
  if (!QueueFile::Append(file, {message})) return false;
  if (waiting_) waiting_->queue.push_back(message);
  if (writing_) appended_.push_back(message);
  return true;
}

std::uint64_t QueueWriter::WrittenGeneration() const {
  std::lock_guard lock(mutex_);
  return written_;
}

bool QueueWriter::Idle() const {
  std::lock_guard lock(mutex_);
  return !writing_ && !waiting_;
}

void QueueWriter::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !writing_ && !waiting_; });
}

std::optional<std::string> QueueWriter::TakeError() {
  std::lock_guard lock(mutex_);
  return std::exchange(error_, std::nullopt);
}

void QueueWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || (waiting_ && !writing_); });
    if (!waiting_ || writing_) {
      if (stop_) return;
      continue;
    }
    auto [file, queue, generation] = std::move(*waiting_);
    waiting_.reset();
    writing_ = true;
    appended_.clear();
    lock.unlock();
    std::optional<std::string> failure;
    try {
      // What was appended to the file meanwhile goes into the new one before it replaces it.
      QueueFile::Write(file, queue, [&](const std::filesystem::path& tmp) {
        lock.lock();
        if (!QueueFile::Append(tmp, appended_, /*record=*/false))
          throw QueueFileError(tmp.string() + ": cannot take the messages appended meanwhile");
      });
    } catch (const std::exception& e) {
      failure = e.what();
    }
    if (lock.owns_lock()) lock.unlock();
    queue.clear();  // a long snapshot takes a while to free: not under the lock
    lock.lock();
    appended_.clear();  // in the new file, or (after a failure) still in the old one
    if (failure)
      error_ = std::move(failure);
    else
      written_ = std::max(written_, generation);
    writing_ = false;
    idle_.notify_all();
  }
}

}  // namespace Zembra
