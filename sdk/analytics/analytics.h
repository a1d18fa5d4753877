// Analytics SDK stand-in: records every call to DataDir/"analytics.jsonl" (docs/sdk.md).
// Safe from any thread: the dependency fix's continuation runs on a worker thread.
#pragma once
#include <functional>
#include <string>

namespace sdk::analytics {

enum class DependencyStatus { Available = 0, UnavailableDisabled = 1, UnavailableMissing = 2, UnavailableOther = 3 };
std::string Name(DependencyStatus status);

inline constexpr const char* kRecordFile = "analytics.jsonl";
// Setting: "available", "fixable" (missing until a fix has run) or "missing" (the fix fails).
inline constexpr const char* kDependencySetting = "analytics.dependencies";
// The SDK's standard login event and sign-up-method user property.
inline constexpr const char* kEventLogin = "login";
inline constexpr const char* kUserPropertySignUpMethod = "sign_up_method";

DependencyStatus CheckDependencies();
// Starts the fix on a worker thread; `continuation` runs on that thread when it ends.
void FixDependenciesAsync(std::function<void()> continuation);
// Waits for a running fix and its continuation (tests; Runtime::Reset does it too).
void WaitForTasks();

void SetAnalyticsCollectionEnabled(bool enabled);
void SetUserProperty(const std::string& name, const std::string& value);
void LogEvent(const std::string& name);
void LogEvent(const std::string& name, const std::string& parameterName, int parameterValue);

}  // namespace sdk::analytics
