// The game's ad managers over the real ad-mediation stand-in: a two-network inventory
// whose first network has no fill, a fresh data directory for the telemetry queue and
// the stand-ins' records, and readers for what was logged and sent.
#pragma once
#include <string>
#include <vector>

#include "support/engine_test_fixture.h"
#include "support/ads_events.h"
#include "support/data_dir.h"
#include "support/scoped_setting.h"
#include "engine/core/runtime.h"
#include "sdk/analytics/analytics.h"
#include "sdk/attribution/attribution.h"
#include "sdk/record_file.h"
#include "telemetry/cs_messages.h"
#include "telemetry/net_manager.h"

namespace ads_testing {

class AdsTest : public engine::testing::EngineTest {
 protected:
  static constexpr float kFrame = 0.05f;

  void RunFor(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) engine::Runtime::Step(kFrame);
  }

  // The ad logs kept in the offline telemetry queue, in order.
  template <class Message> std::vector<Message> Queued() const {
    std::vector<Message> out;
    for (const auto& m : Zembra::NetManager::Instance().queueImportantMessage()) {
      const auto message = m.get();
      if (const auto* typed = dynamic_cast<const Message*>(message.get())) out.push_back(*typed);
    }
    return out;
  }
  std::vector<Zembra::CSAdLog> AdLogs() const { return Queued<Zembra::CSAdLog>(); }
  std::vector<Zembra::CSUpdateAdLog> UpdateLogs() const { return Queued<Zembra::CSUpdateAdLog>(); }

  std::vector<std::string> AttributionEvents() const {
    return EventNames(sdk::RecordFile::PathOf(sdk::attribution::kRecordFile));
  }
  std::vector<nlohmann::json> AttributionRecords() const {
    return EventRecords(sdk::RecordFile::PathOf(sdk::attribution::kRecordFile));
  }
  // Without the login that the analytics wrapper sends at start.
  std::vector<std::string> AnalyticsEvents() const {
    std::vector<std::string> names = EventNames(sdk::RecordFile::PathOf(sdk::analytics::kRecordFile));
    std::erase(names, sdk::analytics::kEventLogin);
    return names;
  }

  // An empty runtime and no queue or records left from an earlier case.
  void Fresh() {
    engine::Runtime::Reset();
    std::filesystem::remove(Zembra::NetManager::QueuePath());
    std::filesystem::remove(sdk::RecordFile::PathOf(sdk::attribution::kRecordFile));
    std::filesystem::remove(sdk::RecordFile::PathOf(sdk::analytics::kRecordFile));
  }

  engine::testing::TempDataDir dataDir;
  engine::testing::ScopedSetting inventory{"sdk.ads.inventory",
                                           "Orchard:nofill:0.2:orch-7781;Meadow:fill:0.3:mdw-2040"};
  engine::testing::ScopedSetting seconds{"sdk.ads.video_seconds", "2"};
  engine::testing::ScopedSetting dependencies{sdk::analytics::kDependencySetting, "available"};
};

}  // namespace ads_testing
