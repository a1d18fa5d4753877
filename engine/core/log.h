// The diagnostic log: information, warnings and errors, to the console and to a file
// in the data directory. Messages are written exactly as given; tests capture them.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string message;
};

class Log {
 public:
  static void Info(const std::string& message);
  static void Warning(const std::string& message);
  static void Error(const std::string& message);
  static void Write(LogLevel level, const std::string& message);

  // Also appends every line, stamped with the UTC time, to this file (the data
  // directory's log). The file is capped: past 1 MB it becomes FILE.1, replacing the
  // one before, and a new one begins. A link or what is not a regular file is refused
  // (the console says so) and only the console is written.
  static void OpenFile(const std::filesystem::path& file);
  static void CloseFile();
  // Console output on or off (tests keep it on; quiet tools may turn it off).
  static void console(bool on);
  static LogLevel consoleLevel();
  static void consoleLevel(LogLevel minimum);

  // While alive, collects every entry written (nested captures each see them all).
  class Capture {
   public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::vector<LogEntry>& entries() const { return entries_; }
    bool Contains(const std::string& message) const;
    bool Contains(LogLevel level, const std::string& message) const;
    // Entries whose text contains `part`.
    std::size_t Count(const std::string& part) const;
    void Clear() { entries_.clear(); }

   private:
    friend class Log;
    std::vector<LogEntry> entries_;
  };
};

}  // namespace engine
