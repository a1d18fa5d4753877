// MyAnalytics and MySocial over the stand-ins: start-up per dependency state, the level
// events, social initialisation and the show/hide callback.
#include "support/sdk_records.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "game/ads/my_analytics.h"
#include "game/ads/my_social.h"
#include "sdk/social/social.h"

namespace sdktest {
namespace {

using nlohmann::json;

class WrappersTest : public SdkTest {
 protected:
  // Both SDKs are set to start successfully. A case that needs another result changes the setting
  // before it first obtains the wrapper, because start-up depends on it.
  void SetUp() override {
    SdkTest::SetUp();
    engine::Settings::Set(sdk::analytics::kDependencySetting, "available");
    engine::Settings::Set(sdk::social::kInitSetting, "true");
  }
  // Names in the order they were recorded. User properties such as sign_up_method also carry a
  // name, so they are left out by their kind, while records without a name, such as "collection",
  // are skipped.
  static std::vector<std::string> EventNames(const std::string& file) {
    std::vector<std::string> names;
    for (const json& r : Records(file))
      if (r.contains("name") && r["kind"] != "user_property") names.push_back(r["name"]);
    return names;
  }
};

TEST_F(WrappersTest, AnalyticsStartUpEnablesCollectionOnlyWithItsDependencies) {
  const json enabled[] = {{{"kind", "collection"}, {"enabled", true}},
                          {{"kind", "user_property"}, {"name", "sign_up_method"}, {"value", "Google"}},
                          {{"kind", "event"}, {"name", "login"}, {"parameters", json::object()}}};
  struct Case {
    const char* dependencies;
    std::vector<json> records;
    const char* error;  // nullptr: none
  };
  // "fixable" and "missing" both begin with an attempt to fix the dependencies. Only when that
  // ends in Available do the three start-up records follow; otherwise the attempt is the sole
  // record and an error is logged.
  const Case cases[] = {
      {"available", {enabled[0], enabled[1], enabled[2]}, nullptr},
      {"fixable", {{{"kind", "fix_dependencies"}}, enabled[0], enabled[1], enabled[2]}, nullptr},
      {"missing", {{{"kind", "fix_dependencies"}}}, "Could not resolve all analytics dependencies: UnavailableMissing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dependencies);
    // The reset makes Instance() run the start-up again for this pass, and deleting the file keeps
    // the records of the previous pass out of the comparison.
    engine::Runtime::Reset();
    std::filesystem::remove(sdk::RecordFile::PathOf(sdk::analytics::kRecordFile));
    engine::Settings::Set(sdk::analytics::kDependencySetting, c.dependencies);
    engine::Log::Capture log;
    MyAnalytics* analytics = MyAnalytics::Instance();
    // Start-up work runs as tasks, so the status and the records are read only once these have
    // ended.
    sdk::analytics::WaitForTasks();
    EXPECT_EQ(analytics->dependencyStatus(), c.error ? sdk::analytics::DependencyStatus::UnavailableMissing
                                                     : sdk::analytics::DependencyStatus::Available);
    EXPECT_EQ(Records(sdk::analytics::kRecordFile), c.records);
    // A null pointer cannot serve as the search text, so "-" replaces it when no error is
    // expected, and the check is then that no error line contains it.
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, c.error ? c.error : "-"), c.error != nullptr);
    EXPECT_EQ(log.Contains("Enabling data collection."), c.error == nullptr);
  }
}

TEST_F(WrappersTest, LevelEventsCarryTheLevelGiven) {
  MyAnalytics* analytics = MyAnalytics::Instance();
  // Removes the login event of the start-up, which EventNames would otherwise list ahead of the
  // level events.
  std::filesystem::remove(sdk::RecordFile::PathOf(sdk::analytics::kRecordFile));
  engine::Prefs::SetInt("current_level", 9);  // the progress is not the level played
  analytics->LogCurrentLevelStart(1);
  analytics->LogCurrentLevelWin(7);
  analytics->LogCurrentLevelLose(8);
  analytics->LogEvent("shop_open");
  EXPECT_EQ(EventNames(sdk::analytics::kRecordFile),
            (std::vector<std::string>{"start_level_1", "win_level_7", "lose_level_8", "shop_open"}));
}

TEST_F(WrappersTest, SocialActivatesAfterInitialisationAndDropsEarlierEvents) {
  MySocial* social = MySocial::Instance();
  social->LogEvent("early");  // before the SDK is ready: dropped
  engine::Runtime::StepFrames(2);
  social->LogEvent("later");
  // The whole file is compared in order: initialisation and activation are expected twice, both
  // times ahead of "later", and "early" appears nowhere.
  EXPECT_EQ(Records(sdk::social::kRecordFile), (std::vector<json>{{{"kind", "init"}, {"success", true}},
                                                                  {{"kind", "activate_app"}},
                                                                  {{"kind", "init"}, {"success", true}},
                                                                  {{"kind", "activate_app"}},
                                                                  {{"kind", "app_event"}, {"name", "later"}}}));
}

TEST_F(WrappersTest, SocialFailureIsLoggedAndNothingActivated) {
  engine::Settings::Set(sdk::social::kInitSetting, "false");
  // The capture opens before the wrapper exists, so a failure reported at any point of its
  // start-up is seen.
  engine::Log::Capture log;
  MySocial::Instance();
  engine::Runtime::Step(0.01f);
  EXPECT_TRUE(log.Contains("Failed to initialize the social SDK"));
  EXPECT_EQ(Records(sdk::social::kRecordFile), (std::vector<json>{{{"kind", "init"}, {"success", false}}}));
}

TEST_F(WrappersTest, HidingTheGameStopsTimeAndShowingItRestartsIt) {
  MySocial::Instance();
  engine::Runtime::Step(0.01f);
  // A scale other than 1 shows what coming back does: time returns to normal speed, not to the 0.5
  // that was set before the game was hidden.
  engine::Time::timeScale(0.5f);
  sdk::social::SetGameShown(false);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  sdk::social::SetGameShown(true);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace sdktest
