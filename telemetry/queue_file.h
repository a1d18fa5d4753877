// The saved queue of important messages ("ImportantMessage" in the data path).
// Format: docs/telemetry-queue.md. Writes replace the file atomically: a process killed
// mid-write leaves the old queue or the new one, never a torn file.
#pragma once
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

#include "telemetry/cs_messages.h"

namespace Zembra {

using MessageQueue = std::deque<std::unique_ptr<CSMessage>>;

class QueueFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class QueueFile {
 public:
  static constexpr const char* kFileName = "ImportantMessage";
  static constexpr int kVersion = 1;

  // The saved queue; nothing when the file is missing or empty. Throws QueueFileError
  // naming the file and what is wrong with it.
  static std::optional<MessageQueue> Read(const std::filesystem::path& file);
  // Writes a temporary file beside `file`, syncs it and renames it over `file`.
  // Throws QueueFileError; the old file is then untouched.
  static void Write(const std::filesystem::path& file, const MessageQueue& queue);
};

}  // namespace Zembra
