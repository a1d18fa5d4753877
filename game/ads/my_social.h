// The game's social events: app activation at start-up and named app events.
#pragma once
#include <string>

#include "game/base/singleton.h"

class MySocial : public MySingleton<MySocial> {
 public:
  // Sent when the SDK is ready; otherwise starts its initialisation and drops the event.
  void LogEvent(const std::string& name);
  void InitCallback();
  // Time scale 1 while the game is shown, 0 while hidden.
  void OnHideApp(bool isGameShown);

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  bool started_ = false;
};
