#include "engine/core/log.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>

namespace engine {

namespace {
using Clock = std::chrono::steady_clock;

// A flood of lines (a server sending thousands of messages a second) must not fill the
// disk or hold up the frame: a line repeated back to back is written once and counted,
// and past these in one second lines are counted, not written. Captures see every line.
constexpr std::size_t kLinesPerSecond = 1000;
constexpr std::size_t kBytesPerSecond = 1 << 20;

struct LogState {
  std::mutex mutex;
  std::ofstream file;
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
  if (s.file.is_open()) s.file << '[' << LevelName(level) << "] " << message << std::endl;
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
  s.file.open(file, std::ios::app);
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
