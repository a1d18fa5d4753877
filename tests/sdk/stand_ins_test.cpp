// The device stand-in's values and advertising identifier, and the records the
// analytics, social and attribution stand-ins keep.
#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "support/sdk_records.h"
#include "sdk/analytics/analytics.h"
#include "sdk/attribution/attribution.h"
#include "sdk/device/device.h"
#include "sdk/social/social.h"

namespace sdktest {
namespace {

using nlohmann::json;

class StandInsTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    engine::Settings::Set(sdk::Device::kAdvertisingSetting, "true");
  }
};

TEST_F(StandInsTest, DeviceNamesLanguagesAndWholeHoursOfOffset) {
  // The region and the encoding are optional: "de" alone is enough for German. "C" and the made-up
  // "xx_YY" both come out as "Unknown".
  const std::pair<const char*, const char*> languages[] = {
      {"en_US.UTF-8", "English"}, {"vi_VN", "Vietnamese"}, {"pt_BR.utf8", "Portuguese"}, {"de", "German"},
      {"C", "Unknown"},           {"", "Unknown"},         {"xx_YY", "Unknown"}};
  for (const auto& [locale, name] : languages) EXPECT_EQ(sdk::Device::LanguageName(locale), name) << locale;

  // Part hours are cut towards zero, not rounded down: 19800 s is 5.5 h and gives 5, and -12600 s
  // is -3.5 h and gives -3, not -4.
  const std::pair<long, int> offsets[] = {{19800, 5},      {-12600, -3}, {0, 0},
                                          {-8 * 3600, -8}, {3599, 0},    {13 * 3600, 13}};
  for (const auto& [seconds, hours] : offsets) EXPECT_EQ(sdk::Device::UtcOffsetHours(seconds), hours) << seconds;
  EXPECT_EQ(sdk::Device::DataPath(), dir_.path().string());
}

TEST_F(StandInsTest, AdvertisingIdentifierArrivesNextFrameAndIsKeptPerInstallation) {
  std::vector<std::string> seen;
  auto record = [&](const std::string& id) { seen.push_back(id); };
  ASSERT_TRUE(sdk::Device::RequestAdvertisingIdentifier(record));
  EXPECT_TRUE(seen.empty());  // not during the call
  engine::Runtime::Step(0.01f);
  ASSERT_EQ(seen.size(), 1u);
  // The shape of a version 4 UUID in lower case: the third group starts with 4 and the fourth with
  // 8, 9, a or b.
  EXPECT_TRUE(
      std::regex_match(seen[0], std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));

  // The setting isn't set again here, so the second request also relies on it outliving the reset.
  engine::Runtime::Reset();  // a new run on the same installation
  ASSERT_TRUE(sdk::Device::RequestAdvertisingIdentifier(record));
  engine::Runtime::Step(0.01f);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], seen[0]);

  engine::Settings::Set(sdk::Device::kAdvertisingSetting, "false");
  EXPECT_FALSE(sdk::Device::RequestAdvertisingIdentifier(record));
  // One step was enough to deliver the earlier answers, so two steps with the count still at 2
  // show that a refused request never calls back.
  engine::Runtime::StepFrames(2);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(StandInsTest, EachServiceRecordsWhatItWasSentInItsOwnFile) {
  sdk::analytics::LogEvent("shop_open");
  sdk::analytics::LogEvent("level", "score", 12);
  sdk::analytics::SetUserProperty("sign_up_method", "Google");
  sdk::social::ActivateApp();
  sdk::social::LogAppEvent("share");
  sdk::attribution::Init("secret-dev-key", "app-1");
  sdk::attribution::TrackEvent("af_ad_opened_video", {{"af_type", "VIDEO"}});

  // Whole lists are compared, so a missing, extra or reordered record fails. An event sent without
  // parameters still carries an empty object.
  EXPECT_EQ(Records(sdk::analytics::kRecordFile),
            (std::vector<json>{{{"kind", "event"}, {"name", "shop_open"}, {"parameters", json::object()}},
                               {{"kind", "event"}, {"name", "level"}, {"parameters", {{"score", 12}}}},
                               {{"kind", "user_property"}, {"name", "sign_up_method"}, {"value", "Google"}}}));
  EXPECT_EQ(Records(sdk::social::kRecordFile),
            (std::vector<json>{{{"kind", "activate_app"}}, {{"kind", "app_event"}, {"name", "share"}}}));
  EXPECT_EQ(
      Records(sdk::attribution::kRecordFile),
      (std::vector<json>{{{"kind", "init"}, {"appId", "app-1"}, {"devKeyGiven", true}},
                         {{"kind", "event"}, {"name", "af_ad_opened_video"}, {"values", {{"af_type", "VIDEO"}}}}}));
  // The raw text is searched, so the key would be found in any field.
  std::ifstream in(sdk::RecordFile::PathOf(sdk::attribution::kRecordFile));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}).find("secret-dev-key"), std::string::npos);
}

// A record file planted as a link is refused (a warning) and its target left alone; a
// new record file is the player's alone.
TEST_F(StandInsTest, RecordFilesFollowNoLinkAndArePrivate) {
  sdk::analytics::LogEvent("shop_open");
  const auto analytics = sdk::RecordFile::PathOf(sdk::analytics::kRecordFile);
  EXPECT_EQ(std::filesystem::status(analytics).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const auto social = sdk::RecordFile::PathOf(sdk::social::kRecordFile);
  const auto victim = social.parent_path() / "victim";
  // The temporary stream closes at the end of this statement, so "kept" is on disk before the link
  // is used.
  std::ofstream(victim) << "kept";
  std::filesystem::create_symlink(victim, social);
  // The capture has to exist before the call whose warning it counts.
  engine::Log::Capture log;
  sdk::social::ActivateApp();
  EXPECT_EQ(log.Count("is a symbolic link; refused"), 1u);
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
}

}  // namespace
}  // namespace sdktest
