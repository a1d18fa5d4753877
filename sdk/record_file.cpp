/*
 * Appends one JSON line per call to a file in the data directory, opening the file each time and
 * holding one mutex for all record files.
 */
#include "sdk/record_file.h"

#include <chrono>
#include <fstream>
#include <mutex>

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
  // Replaces any "time" the caller put in the record.
  record["time"] = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  const std::string line = record.dump() + "\n";
  std::lock_guard lock(writing());
  const std::filesystem::path file = PathOf(fileName);
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::app | std::ios::binary);
  out << line;
  // Flushing first lets the check below see errors that buffering would hide until the file
  // closes.
  out.flush();
  if (!out) engine::Log::Warning("SDK stand-in: cannot write the record file " + file.string());
}

}  // namespace sdk
