/*
 * Checks how a mediation report in text form becomes a list of ad networks, and which of them is
 * chosen. The first test hands written reports straight to the parser: records are split by "$$$"
 * and their four fields by "~~~", namely an integer, the name, the state and a JSON object that
 * holds the id. The second goes through the plug-in, whose networks come from the inventory
 * setting, and expects the first available one or nothing.
 */
#include "game/ads/mediation_info.h"

#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "engine/core/log.h"

namespace {

using engine::testing::ScopedSetting;

struct Expected {
  std::string name;
  bool available;
  std::string id;
};

// In the blank-id case each record looks into its own instance list at its turn: A, the first,
// takes i0 and B, the second, takes j1. C, the third, finds only two instances and gets "default",
// as does D, which has no rewarded-video group.
TEST(MediationInfoTest, ReadsRecordsSkipsBadOnesAndFindsEachNetworksId) {
  struct Case {
    const char* name;
    std::string report;
    std::vector<Expected> networks;
    std::vector<std::string> errors;  // parts of the "GetAdsInformation: " lines
  } cases[] = {
      {"empty report", "", {}, {}},
      {"empty pieces are dropped", "$$$$$$0~~~A~~~~~~1~~~{\"placementId\":\"a-1\"}$$$", {{"A", true, "a-1"}}, {}},
      {"the first present id member wins, in order",
       "0~~~A~~~1~~~{\"unitId\":\"u\",\"zoneId\":\"z\",\"adUnitId\":\"au\"}$$$"
       "1~~~B~~~1~~~{\"PlacementId\":\"P\",\"adUnitId\":\"au\"}$$$"
       "2~~~C~~~0~~~{\"unitId\":\"u\"}",
       {{"A", true, "au"}, {"B", true, "P"}, {"C", false, "u"}},
       {}},
      {"state other than 1, or not a number, is not available",
       "0~~~A~~~2~~~{}$$$1~~~B~~~yes~~~{}",
       {{"A", false, "default"}, {"B", false, "default"}},
       {}},
      {"blank ids take the rewarded-video group's instances in turn, then default",
       "0~~~A~~~1~~~{\"placementId\":\" \",\"controllerConfig\":{\"instancesMap\":{\"rewardedVideo\":"
       "[{\"demandGroupName\":\"g\",\"instances\":[\"i0\",\"i1\"]}]}}}$$$"
       "1~~~B~~~1~~~{\"controllerConfig\":{\"instancesMap\":{\"rewardedVideo\":"
       "[{\"demandGroupName\":\"g\",\"instances\":[\"j0\",\"j1\"]}]}}}$$$"
       "2~~~C~~~1~~~{\"controllerConfig\":{\"instancesMap\":{\"rewardedVideo\":"
       "[{\"demandGroupName\":\"g\",\"instances\":[\"k0\",\"k1\"]}]}}}$$$"
       "3~~~D~~~1~~~{\"controllerConfig\":{\"instancesMap\":{\"interstitial\":"
       "[{\"demandGroupName\":\"g\",\"instances\":[\"x\"]}]}}}",
       {{"A", true, "i0"}, {"B", true, "j1"}, {"C", true, "default"}, {"D", true, "default"}},
       {}},
      {"bad records are logged and skipped, the rest is read",
       "0~~~A~~~1$$$x~~~B~~~1~~~{}$$$2~~~C~~~1~~~not json$$$3~~~D~~~1~~~[1]$$$"
       "4~~~E~~~1~~~{\"placementId\":5}$$$5~~~F~~~1~~~{\"placementId\":\"f\"}",
       {{"F", true, "f"}},
       {"has 3 fields, expected 4", "the first field is not an integer", "the configuration is not JSON",
        "the configuration is not a JSON object", "\"placementId\" is not text"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Log::Capture log;
    const std::vector<AdsInformation> got = MediationInfo::Parse(c.report);
    // The loop below indexes both lists with one counter, so a difference in length has to stop
    // the test here.
    ASSERT_EQ(got.size(), c.networks.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].Name, c.networks[i].name);
      EXPECT_EQ(got[i].Available, c.networks[i].available);
      EXPECT_EQ(got[i].Id, c.networks[i].id);
    }
    // The total rules out extra errors and the loop then finds each expected one. With the bad
    // records, five of six are refused, which gives five lines and leaves F alone.
    EXPECT_EQ(log.Count("GetAdsInformation: "), c.errors.size());
    for (const std::string& e : c.errors) EXPECT_EQ(log.Count(e), 1u) << e;
  }
}

// Position in the inventory decides: Meadow is chosen ahead of Harbor, though both have ads. An
// entry without a fourth part still counts and gets the id "default".
TEST(MediationInfoTest, TheFirstAvailableNetworkOfThePluginsReportIsChosen) {
  struct Case {
    const char* inventory;
    std::optional<Expected> chosen;
  } cases[] = {
      {"Orchard:nofill:0.2:orch-7781;Meadow:fill:0.3:mdw-2040;Harbor:fill:1:hb", Expected{"Meadow", true, "mdw-2040"}},
      {"Orchard:fill:0.2", Expected{"Orchard", true, "default"}},
      {"Orchard:nofill:0.2", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inventory);
    ScopedSetting inventory("sdk.ads.inventory", c.inventory);
    const std::optional<AdsInformation> got = MediationInfo::GetAvailableAdsInformation();
    ASSERT_EQ(got.has_value(), c.chosen.has_value());
    if (!got) continue;
    EXPECT_EQ(got->Name, c.chosen->name);
    EXPECT_EQ(got->Id, c.chosen->id);
  }
  // A plug-in that cannot answer gives nothing, with the error in the log.
  ScopedSetting broken("sdk.ads.inventory", "Orchard");
  // A bare name, without the fill state and number that follow it in the other entries, is what
  // the plug-in cannot answer.
  engine::Log::Capture log;
  EXPECT_TRUE(MediationInfo::GetAdsInformation().empty());
  EXPECT_EQ(log.Count("MediationInfo: setting 'sdk.ads.inventory'"), 1u);
}

}  // namespace
