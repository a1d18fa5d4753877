#include "telemetry/offline_queue.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/threads.h"
#include "telemetry/local_clock.h"

namespace Zembra {

using engine::Log;

namespace {
constexpr int kDefaultMegabytes = 32;
constexpr int kDefaultDays = 30;
constexpr auto kSaveInterval = std::chrono::milliseconds(500);
[[maybe_unused]] const bool declared =
    (engine::Settings::Declare(OfflineQueue::kMaxMegabytesSetting, std::to_string(kDefaultMegabytes),
                               "Most megabytes of messages the offline telemetry queue keeps (the oldest go first)",
                               engine::Settings::Type::Int, engine::Settings::IntRange(1, 1024)),
     engine::Settings::Declare(OfflineQueue::kMaxDaysSetting, std::to_string(kDefaultDays),
                               "Most days a message waits in the offline telemetry queue", engine::Settings::Type::Int,
                               engine::Settings::IntRange(1, 3650)),
     true);

// Zero and negative values fall back just as a failed read of the setting does, so 0 does not mean
// "no limit": a size of 0 gives 32 MB.
int Positive(const char* key, int fallback) {
  try {
    const int value = engine::Settings::GetInt(key);
    if (value > 0) return value;
    Log::Error(std::string("Setting ") + key + " must be a positive whole number; using " + std::to_string(fallback));
  } catch (const std::exception& e) {
    Log::Error(std::string("Setting ") + key + ": " + e.what() + "; using " + std::to_string(fallback));
  }
  return fallback;
}
}  // namespace

OfflineQueue::~OfflineQueue() {
  if (reading_.valid()) reading_.wait();
  if (!loaded_ || file_.empty()) return;
  JournalAcks();
  if (dirty_) writer_.Submit(file_, queue_);  // the writer finishes it; the journals stay until the next run
}

OfflineQueue::ReadResult OfflineQueue::ReadFrom(const std::filesystem::path& file) {
  ReadResult result;
  try {
    const std::unordered_set<std::string> acknowledged = AckJournal::ReadAll(file);
    std::vector<UnreadableEntry> unreadable;
    std::optional<MessageQueue> saved = QueueFile::Read(file, unreadable);
    if (!unreadable.empty()) {
      result.unreadable = unreadable.size();
      result.unreadableReason = unreadable.front().reason;
      try {
        result.aside = QueueFile::SetAside(file, unreadable).string();
      } catch (const QueueFileError& e) {
        result.aside = e.what();
        result.asideFailed = true;
      }
    }
    if (!saved) return result;
    for (QueuedMessage& m : *saved) {
      if (acknowledged.count(std::string(m.id()))) {
        ++result.acknowledged;
        continue;
      }
      if (!result.ids.insert(m.id()).second) {
        ++result.repeated;
        continue;
      }
      result.bytes += m.bytes();
      result.queue.push_back(std::move(m));
    }
  } catch (const std::exception& e) {
    result.error = e.what();
  }
  return result;
}

void OfflineQueue::StartLoading(const std::filesystem::path& file) {
  if (loaded_ || reading_.valid()) return;
  file_ = file;
  journal_.Open(file);
  // Where no thread can be started (the browser), the file is read at the next Loaded().
  reading_ = std::async(engine::CanStartThreads() ? std::launch::async : std::launch::deferred,
                        [file] { return ReadFrom(file); });
}

bool OfflineQueue::Loaded() {
  // A deferred read reports "deferred", not "timeout", so it counts as ready and get() runs it on
  // this thread.
  if (!loaded_ && reading_.valid() && reading_.wait_for(std::chrono::seconds(0)) != std::future_status::timeout)
    Merge(reading_.get());
  return loaded_;
}

void OfflineQueue::Load(const std::filesystem::path& file) {
  if (loaded_) return;
  if (!reading_.valid()) {
    file_ = file;
    journal_.Open(file);
    Merge(ReadFrom(file));
    return;
  }
  Merge(reading_.get());
}

// The file's messages first, then those queued in memory that it does not hold.
void OfflineQueue::Merge(ReadResult result) {
  loaded_ = true;
  if (result.error) {
    // Keep the bad file aside for a look (never over an earlier copy) and go on with the
    // queue in memory; the next save writes a good file in its place.
    std::string kept;
    try {
      kept = "; kept as " + QueueFile::MoveAside(file_).string();
    } catch (const QueueFileError& e) {
      kept = std::string("; ") + e.what();
    }
    Log::Error("Error read file");
    Log::Error(*result.error + kept);
    dirty_ = dirty_ || !queue_.empty();
    fileComplete_ = false;
    Bound();
    return;
  }
  if (result.unreadable) {
    // The good entries stay queued; the file is rewritten without the others once they
    // are safe in their own file.
    Log::Error("Telemetry queue: set aside " + std::to_string(result.unreadable) + " unreadable message(s)" +
               (result.asideFailed ? " but could not keep them (" + *result.aside + ")" : " in " + *result.aside) +
               "; the first: " + result.unreadableReason);
    if (!result.asideFailed) dirty_ = true;
  }
  if (result.repeated || result.acknowledged) dirty_ = true;
  for (QueuedMessage& m : queue_) {
    if (!result.ids.insert(m.id()).second) continue;
    result.bytes += m.bytes();
    result.queue.push_back(std::move(m));
    dirty_ = true;
  }
  queue_ = std::move(result.queue);
  ids_ = std::move(result.ids);
  bytes_ = result.bytes;
  Bound();
  fileComplete_ = !dirty_;  // else the first write is whole, without what the file should not keep
}

// Needs a non-empty queue. Size and id are read before pop_front destroys the entry.
void OfflineQueue::PopFront() {
  bytes_ -= queue_.front().bytes();
  ids_.erase(queue_.front().id());
  queue_.pop_front();
  dirty_ = true;
}

void OfflineQueue::Bound() {
  const std::size_t maxBytes = static_cast<std::size_t>(Positive(kMaxMegabytesSetting, kDefaultMegabytes)) << 20;
  const int maxDays = Positive(kMaxDaysSetting, kDefaultDays);
  const std::int64_t oldest = LocalClock::NowMillis() - std::int64_t{maxDays} * 24 * 3600 * 1000;
  std::size_t old = 0, over = 0;
  while (!queue_.empty() && queue_.front().clientTime() < oldest) PopFront(), ++old;
  while (!queue_.empty() && bytes_ > maxBytes) PopFront(), ++over;
  if (old)
    Log::Warning("Telemetry queue: dropped " + std::to_string(old) + " message(s) older than " +
                 std::to_string(maxDays) + " days");
  if (over)
    Log::Warning("Telemetry queue: dropped the " + std::to_string(over) + " oldest message(s) to stay under " +
                 std::to_string(maxBytes >> 20) + " MB");
}

void OfflineQueue::Push(std::unique_ptr<CSMessage> message) {
  queue_.emplace_back(std::move(message));
  const QueuedMessage pushed = queue_.back();
  ids_.insert(pushed.id());
  bytes_ += pushed.bytes();
  const std::size_t before = bytes_;
  Bound();
  const std::size_t dropped = before - bytes_;
  TakeWriterNews();
  // A file that holds the rest of the queue takes the new message at its end in place,
  // which costs the message, not the queue.
  if (fileComplete_ && !file_.empty() && ids_.count(pushed.id())) {
    try {
      if (writer_.Append(file_, pushed)) {
        // What the bounds dropped stays in the file (and is dropped again when read) until
        // the next whole write; past an eighth of the queue that write starts now.
        fileExcess_ += dropped;
        if (fileExcess_ > std::max<std::size_t>(std::size_t{1} << 20, bytes_ / 8) && writer_.Idle()) Submit();
        return;
      }
    } catch (const QueueFileError& e) {
      Log::Error(std::string("Telemetry queue: cannot append to the file, writing it whole: ") + e.what());
    }
  }
  dirty_ = true;
  SaveNow();
}

std::optional<std::size_t> OfflineQueue::Remove(const std::string& id) {
  if (!ids_.erase(id)) return std::nullopt;
  std::size_t i = 0;
  while (i < queue_.size() && queue_[i].id() != id) ++i;  // almost always the first
  if (i == queue_.size()) return std::nullopt;
  bytes_ -= queue_[i].bytes();
  acked_.emplace_back(queue_[i].id());
  queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(i));
  dirty_ = true;
  return i;
}

void OfflineQueue::JournalAcks() {
  if (acked_.empty()) return;
  if (const std::string error = journal_.Append(acked_); !error.empty())
    Log::Error("Telemetry queue: the acknowledgements are not journalled: " + error);
  acked_.clear();
}

void OfflineQueue::Submit() {
  const std::uint64_t generation = journal_.StartNext();
  writer_.Submit(file_, queue_, generation);
  dirty_ = false;
  fileExcess_ = 0;
  if (!fileComplete_) completeAt_ = generation;
}

// A failed background write may leave the file without some messages (the next write is
// whole); a snapshot written whole makes it hold them all.
void OfflineQueue::TakeWriterNews() {
  if (auto error = writer_.TakeError()) {
    Log::Error("Exception caught in process: " + *error);
    dirty_ = true;
    fileComplete_ = false;
    completeAt_ = 0;
  }
  if (completeAt_ && writer_.WrittenGeneration() >= completeAt_) {
    fileComplete_ = true;
    completeAt_ = 0;
  }
}

void OfflineQueue::SaveSoon() {
  TakeWriterNews();
  if (!loaded_ || file_.empty()) return;
  // Each frame's acknowledgements reach the journal at once: a kill leaves the file and
  // its journals no further behind than the frame.
  JournalAcks();
  if (const std::uint64_t written = writer_.WrittenGeneration(); written > dropped_) {
    journal_.DropUpTo(written);  // that snapshot holds what they say
    dropped_ = written;
  }
  if (!dirty_ || !writer_.Idle()) return;
  // Each save of a long queue costs a copy of its pointers here and a rewrite there.
  const auto now = std::chrono::steady_clock::now();
  if (!queue_.empty() && now - lastSave_ < kSaveInterval) return;
  lastSave_ = now;
  Submit();
}

void OfflineQueue::SaveNow() {
  JournalAcks();
  const std::uint64_t generation = journal_.StartNext();
  try {
    writer_.WriteNow(file_, queue_);
  } catch (...) {
    fileComplete_ = false;
    completeAt_ = 0;
    throw;
  }
  dirty_ = false;
  fileComplete_ = true;
  completeAt_ = 0;
  fileExcess_ = 0;
  journal_.DropUpTo(generation);
  dropped_ = std::max(dropped_, generation);
}

void OfflineQueue::WaitForSaves() { writer_.WaitIdle(); }

}  // namespace Zembra
