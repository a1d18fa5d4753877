// The game's analytics: named events, level start, win and loss, a login at start-up.
#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "game/base/singleton.h"
#include "sdk/analytics/analytics.h"

class MyAnalytics : public MySingleton<MyAnalytics> {
 public:
  MyAnalytics();

  // The last dependency check; "unavailable, other reason" until the first one.
  sdk::analytics::DependencyStatus dependencyStatus() const { return *dependencyStatus_; }

  void LogEvent(const std::string& name);
  void LogEvent(const std::string& name, int score);
  // "start_level_", "win_level_", "lose_level_" followed by the level played.
  void LogCurrentLevelStart(int level);
  void LogCurrentLevelWin(int level);
  void LogCurrentLevelLose(int level);
  void AnalyticsLogin();
  void InitializeAnalytics();

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  // Shared with the dependency fix's continuation, which may outlive this object.
  std::shared_ptr<std::atomic<sdk::analytics::DependencyStatus>> dependencyStatus_;
  bool started_ = false;
};
