/*
 * Writes analytics calls as JSON records to a file and plays out a dependency check whose answer
 * comes from a setting. In "fixable" mode the check reports missing dependencies until
 * FixDependenciesAsync has set the shared fixed flag. That fix runs on a single background thread,
 * or is posted to the runtime where threads can't start; Join waits for the thread before a new
 * fix, at a reset and at exit.
 */
#include "sdk/analytics/analytics.h"

#include <atomic>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/core/settings.h"
#include "engine/core/threads.h"
#include "sdk/record_file.h"

namespace sdk::analytics {

namespace {
[[maybe_unused]] const bool analyticsDeclared = engine::Settings::Declare(
    kDependencySetting, "available",
    "Analytics stand-in's dependency check: available, fixable (a fix makes them available) or missing",
    engine::Settings::Type::Text, engine::Settings::OneOf({"available", "fixable", "missing"}));

std::atomic<bool> fixed{false};
std::mutex taskMutex;
std::thread task;

// Takes the thread out under the lock but waits with the lock released, so others aren't held up
// by a long task. Afterwards task is empty, and a repeated call returns at once.
void Join() {
  std::thread running;
  {
    std::lock_guard lock(taskMutex);
    running.swap(task);
  }
  if (running.joinable()) running.join();
}

// Declared after task and taskMutex, hence destroyed before them: destroying a std::thread that is
// still joinable would terminate the program.
struct Shutdown {
  ~Shutdown() { Join(); }
} shutdown;

[[maybe_unused]] const bool analyticsRegistered = (engine::Runtime::OnReset([] {
                                                     // Joined before the flag is cleared; a fix still
                                                     // running could otherwise set it to true again after
                                                     // the reset.
                                                     Join();
                                                     fixed = false;
                                                   }),
                                                   true);

void Record(nlohmann::json record) { RecordFile::Append(kRecordFile, std::move(record)); }
}  // namespace

std::string Name(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

DependencyStatus CheckDependencies() {
  const std::string mode = engine::Settings::GetString(kDependencySetting);
  if (mode == "available") return DependencyStatus::Available;
  if (mode == "fixable") return fixed ? DependencyStatus::Available : DependencyStatus::UnavailableMissing;
  if (mode == "missing") return DependencyStatus::UnavailableMissing;
  return DependencyStatus::UnavailableOther;
}

void FixDependenciesAsync(std::function<void()> continuation) {
  // Must come before the lock, because Join takes the same non-recursive mutex. It also empties
  // task: assigning to a joinable std::thread terminates the program.
  Join();
  std::lock_guard lock(taskMutex);
  // Read here on the calling thread and captured by value, so a later change of the setting
  // doesn't affect this fix.
  const bool fixable = engine::Settings::GetString(kDependencySetting) == "fixable";
  auto work = [continuation = std::move(continuation), fixable] {
    // Set before the continuation runs, so a CheckDependencies call inside it already sees the
    // fix. The continuation runs even when nothing was fixable, on the worker thread if one was
    // started.
    if (fixable) fixed = true;
    Record({{"kind", "fix_dependencies"}});
    if (continuation) continuation();
  };
  if (engine::CanStartThreads())
    task = std::thread(std::move(work));
  else
    engine::Runtime::Post(std::move(work));  // no threads here (the browser): on the next frame
}

void WaitForTasks() { Join(); }

void SetAnalyticsCollectionEnabled(bool enabled) { Record({{"kind", "collection"}, {"enabled", enabled}}); }

void SetUserProperty(const std::string& name, const std::string& value) {
  Record({{"kind", "user_property"}, {"name", name}, {"value", value}});
}

void LogEvent(const std::string& name) {
  // The explicit empty object keeps "parameters" an object in both kinds of event record.
  Record({{"kind", "event"}, {"name", name}, {"parameters", nlohmann::json::object()}});
}

void LogEvent(const std::string& name, const std::string& parameterName, int parameterValue) {
  Record({{"kind", "event"}, {"name", name}, {"parameters", {{parameterName, parameterValue}}}});
}

}  // namespace sdk::analytics
