#include "engine/core/log.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <mutex>

namespace engine {

namespace {
struct LogState {
  std::mutex mutex;
  std::ofstream file;
  bool console = true;
  LogLevel consoleLevel = LogLevel::Info;
  std::vector<Log::Capture*> captures;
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

void Log::Write(LogLevel level, const std::string& message) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (s.console && level >= s.consoleLevel)
    std::cerr << '[' << LevelName(level) << "] " << message << '\n';
  if (s.file.is_open()) s.file << '[' << LevelName(level) << "] " << message << std::endl;
  for (Capture* c : s.captures) c->entries_.push_back({level, message});
}

void Log::OpenFile(const std::filesystem::path& file) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.file.close();
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  s.file.open(file, std::ios::app);
}

void Log::CloseFile() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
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
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](auto& e) { return e.level == level && e.message == m; });
}
std::size_t Log::Capture::Count(const std::string& part) const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](auto& e) {
    return e.message.find(part) != std::string::npos;
  }));
}

}  // namespace engine
