#include "engine/core/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <mutex>
#include <optional>

#include "engine/core/data_file.h"

namespace engine {

namespace {
using Clock = std::chrono::steady_clock;

// A flood of lines (a server sending thousands of messages a second) must not fill the
// disk or hold up the frame: a line repeated back to back is written once and counted,
// and past these in one second lines are counted, not written. Captures see every line.
constexpr std::size_t kLinesPerSecond = 1000;
constexpr std::size_t kBytesPerSecond = 1 << 20;

// The file keeps the newest lines: past this size it becomes FILE.1 (the one before
// goes) and a new FILE begins, so both together hold at most twice this.
constexpr std::size_t kFileBytes = 1 << 20;

struct LogFile {
  std::filesystem::path path;
  int fd = -1;
  std::size_t size = 0;

  bool is_open() const { return fd >= 0; }
  void close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  // Never through a link, and never blocking on something that is not a file.
  bool open() {
    try {
      fd = DataFile::Open(path, O_WRONLY | O_CREAT | O_APPEND);
    } catch (const DataFileError& e) {
      std::cerr << "[error] the log file is not kept: " << e.what() << '\n';
      return false;
    }
    const off_t end = ::lseek(fd, 0, SEEK_END);
    size = end > 0 ? static_cast<std::size_t>(end) : 0;
    return true;
  }
  void write(const std::string& line) {
    if (fd < 0) return;
    if (size > 0 && size + line.size() > kFileBytes) {
      close();
      const std::string older = path.string() + ".1";
      ::rename(path.c_str(), older.c_str());  // renames a planted link, never follows it
      if (!open()) return;
    }
    std::size_t done = 0;
    while (done < line.size()) {
      const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // a full disk loses log lines, nothing else
      done += static_cast<std::size_t>(n);
    }
    size += line.size();
  }
};

// "2027-01-04T07:42:51.123Z": the wall clock in UTC, to the millisecond.
std::string TimeStamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

struct LogState {
  std::mutex mutex;
  LogFile file;
  bool console = true;
  LogLevel consoleLevel = LogLevel::Info;
  std::vector<Log::Capture*> captures;

  std::optional<LogEntry> last;  // the last line written
  std::size_t repeats = 0;       // of `last`, not written
  Clock::time_point second{};    // the start of the second being counted
  std::size_t lines = 0, bytes = 0, leftOut = 0;
};
LogState& state() {
  static LogState s;
  return s;
}
const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log::Info(const std::string& m) { Write(LogLevel::Info, m); }
void Log::Warning(const std::string& m) { Write(LogLevel::Warning, m); }
void Log::Error(const std::string& m) { Write(LogLevel::Error, m); }

namespace {
void Emit(LogState& s, LogLevel level, const std::string& message) {
  if (s.console && level >= s.consoleLevel) std::cerr << '[' << LevelName(level) << "] " << message << '\n';
  if (s.file.is_open()) s.file.write(TimeStamp() + " [" + LevelName(level) + "] " + message + "\n");
}

// Writes the counts of what was held back, before any other line.
void Summarise(LogState& s) {
  if (s.repeats > 0 && s.last) {
    Emit(s, s.last->level, "(the line above repeated " + std::to_string(s.repeats) + " more times)");
    s.repeats = 0;
  }
  if (s.leftOut > 0) {
    Emit(s, LogLevel::Warning,
         std::to_string(s.leftOut) + " log lines left out (more than " + std::to_string(kLinesPerSecond) +
             " lines or " + std::to_string(kBytesPerSecond) + " bytes in a second)");
    s.leftOut = 0;
    s.last.reset();
  }
}
}  // namespace

void Log::Write(LogLevel level, const std::string& message) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  for (Capture* c : s.captures) c->entries_.push_back({level, message});
  const auto now = Clock::now();
  if (now - s.second >= std::chrono::seconds(1)) {
    s.second = now;
    s.lines = s.bytes = 0;
  }
  if (s.last && s.last->level == level && s.last->message == message) {
    ++s.repeats;
    return;
  }
  if (s.lines >= kLinesPerSecond || s.bytes + message.size() > kBytesPerSecond) {
    ++s.leftOut;
    return;
  }
  Summarise(s);
  Emit(s, level, message);
  ++s.lines;
  s.bytes += message.size();
  s.last = LogEntry{level, message};
}

void Log::OpenFile(const std::filesystem::path& file) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  Summarise(s);
  s.last.reset();
  s.file.close();
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  s.file.path = file;
  s.file.open();
}

void Log::CloseFile() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  Summarise(s);
  s.file.close();
}

void Log::console(bool on) { state().console = on; }
LogLevel Log::consoleLevel() { return state().consoleLevel; }
void Log::consoleLevel(LogLevel minimum) { state().consoleLevel = minimum; }

Log::Capture::Capture() {
  std::lock_guard lock(state().mutex);
  state().captures.push_back(this);
}
Log::Capture::~Capture() {
  std::lock_guard lock(state().mutex);
  auto& c = state().captures;
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}
bool Log::Capture::Contains(const std::string& m) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](auto& e) { return e.message == m; });
}
bool Log::Capture::Contains(LogLevel level, const std::string& m) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](auto& e) { return e.level == level && e.message == m; });
}
std::size_t Log::Capture::Count(const std::string& part) const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                [&](auto& e) { return e.message.find(part) != std::string::npos; }));
}

}  // namespace engine
