/*
 * Checks the SDK's dependencies once at start-up. When they are available, collection is switched
 * on and a login logged at once; otherwise an asynchronous fix is started, whose continuation
 * checks again and then does the same or logs an error. The level methods build an event name and
 * send it through LogEvent.
 */
#include "game/ads/my_analytics.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"

namespace {
using sdk::analytics::DependencyStatus;

// Touches only the SDK and the log: it may run off the main thread.
void EnableCollection() {
  engine::Log::Info("Enabling data collection.");
  sdk::analytics::SetAnalyticsCollectionEnabled(true);
  engine::Log::Info("Set user properties.");
  sdk::analytics::SetUserProperty(sdk::analytics::kUserPropertySignUpMethod, "Google");
  engine::Log::Info("Logging a login event.");
  sdk::analytics::LogEvent(sdk::analytics::kEventLogin);
}
}  // namespace

MyAnalytics::MyAnalytics()
    : dependencyStatus_(std::make_shared<std::atomic<DependencyStatus>>(DependencyStatus::UnavailableOther)) {}

void MyAnalytics::Awake() { MySingleton<MyAnalytics>::Awake(); }

void MyAnalytics::OnEnable() {
  if (started_ || _instance.get() != this) return;
  // Set first, so enabling the object again neither repeats the check nor logs a second start-up
  // login.
  started_ = true;
  *dependencyStatus_ = sdk::analytics::CheckDependencies();
  if (*dependencyStatus_ == DependencyStatus::Available) {
    InitializeAnalytics();
    return;
  }
  // Captures only the shared status and calls a free function, never this, so it can still run
  // after the object is destroyed.
  sdk::analytics::FixDependenciesAsync([status = dependencyStatus_] {
    *status = sdk::analytics::CheckDependencies();
    if (*status == DependencyStatus::Available)
      EnableCollection();
    else
      engine::Log::Error("Could not resolve all analytics dependencies: " + sdk::analytics::Name(*status));
  });
}

// Each call logs another login event, not just the switch to collecting.
void MyAnalytics::InitializeAnalytics() { EnableCollection(); }

void MyAnalytics::AnalyticsLogin() {
  engine::Log::Info("Logging a login event.");
  sdk::analytics::LogEvent(sdk::analytics::kEventLogin);
}

void MyAnalytics::LogEvent(const std::string& name) {
  engine::Log::Info("Analytics event: " + name);
  sdk::analytics::LogEvent(name);
}

void MyAnalytics::LogEvent(const std::string& name, int score) { sdk::analytics::LogEvent(name, "score", score); }

// Level 7 is sent as "start_level_7": the level is part of the event's name, not a parameter.
void MyAnalytics::LogCurrentLevelStart(int level) { LogEvent("start_level_" + std::to_string(level)); }
void MyAnalytics::LogCurrentLevelWin(int level) { LogEvent("win_level_" + std::to_string(level)); }
void MyAnalytics::LogCurrentLevelLose(int level) { LogEvent("lose_level_" + std::to_string(level)); }

ENGINE_REFLECT(MyAnalytics) { type.Base<engine::Behaviour>(); }
