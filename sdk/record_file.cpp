/*
 * Writes records as timestamped JSON lines to named files in the data directory. Append finishes
 * the line before it takes the process-wide lock, then opens, writes and closes the file under
 * that lock, so lines from different threads cannot mix. No file stays open between calls.
 */
#include "sdk/record_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <mutex>

#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"

namespace sdk {

namespace {
std::mutex& writing() {
  static std::mutex m;
  return m;
}
}  // namespace

std::filesystem::path RecordFile::PathOf(const std::string& fileName) { return engine::DataDir::path() / fileName; }

void RecordFile::Append(const std::string& fileName, nlohmann::json record) {
  using namespace std::chrono;
  // A "time" member already in the record is replaced.
  record["time"] = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  const std::string line = record.dump() + "\n";
  std::lock_guard lock(writing());
  const std::filesystem::path file = PathOf(fileName);
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  try {
    const int fd = engine::DataFile::Open(file, O_WRONLY | O_CREAT | O_APPEND);
    // The whole line goes out in one write; a short count is reported as a failure and not
    // resumed.
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    if (!written) engine::Log::Warning("SDK stand-in: cannot write the record file " + file.string());
  } catch (const engine::DataFileError& e) {
    engine::Log::Warning(std::string("SDK stand-in: cannot write the record file: ") + e.what());
  }
}

}  // namespace sdk
