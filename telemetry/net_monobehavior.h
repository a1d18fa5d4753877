// Starts the telemetry connection when its object is first enabled, once per run.
#pragma once
#include <string>

#include "telemetry/vorx_singleton.h"

namespace Zembra {

class NetMonobehavior : public VORX_PersistentSingleton<NetMonobehavior> {
 public:
  // The setting "telemetry.url" (ws://host:port/publish/); empty: no server, the reports
  // wait in the offline queue.
  static constexpr const char* kUrlSetting = "telemetry.url";
  static constexpr const char* kDefaultUrl = "ws://127.0.0.1:3000/publish/";

  std::string uri;
  NetMonobehavior();

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  bool started_ = false;
};

}  // namespace Zembra
