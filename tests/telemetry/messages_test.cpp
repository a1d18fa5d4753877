// Wire shapes of the messages, the local clock, reading server payloads, the field
// utilities and the remote-configuration record.
#include <cstdlib>
#include <ctime>
#include <list>
#include <vector>

#include "telemetry/account_manager.h"
#include "telemetry/cs_messages.h"
#include "telemetry/dictionary_utils.h"
#include "telemetry/local_clock.h"
#include "telemetry/log_config.h"
#include "telemetry/remote_config_manager.h"
#include "telemetry/sc_messages.h"
#include "telemetry_fixture.h"

namespace teltest {
namespace {

using namespace Zembra;

class MessagesTest : public TelemetryTest {};

// Compares whole JSON objects, so a field that is missing, extra or renamed fails just as a wrong
// value does.
TEST_F(MessagesTest, ClientMessagesCarryTheirEventAndEveryFieldByName) {
  struct Case {
    std::shared_ptr<CSMessage> message;
    const char* event;
    json fields;  // without clientTime
  };
  // An empty string and a string never set differ on the wire: the first row sends "where" as "",
  // the second as null. 5000000000 doesn't fit in 32 bits, so timeLoadGame must stay 64-bit all
  // the way. Messages without fields expect json::object(), because a default json is null and
  // would not equal {}.
  const std::vector<Case> cases = {
      {std::make_shared<CSLevelLog>(5, "easy", 73, "pass", ""),
       "cs_level_log",
       {{"level", 5}, {"difficulty", "easy"}, {"duration", 73}, {"status", "pass"}, {"where", ""}}},
      {std::make_shared<CSLevelLog>(),
       "cs_level_log",  // strings never set go out as null
       {{"level", 0}, {"difficulty", nullptr}, {"duration", 0}, {"status", nullptr}, {"where", nullptr}}},
      {std::make_shared<CSInAppLog>("p", "t", "k", "USD", "0.99", "shop", 3),
       "cs_inapp_log",
       {{"productId", "p"},
        {"transactionId", "t"},
        {"purchaseToken", "k"},
        {"currencyCode", "USD"},
        {"price", "0.99"},
        {"where", "shop"},
        {"level", 3}}},
      {std::make_shared<CSResourceLog>("earn", "coin", "gold", "USD", 10, 2),
       "cs_resource_log",
       {{"flowType", "earn"},
        {"itemType", "coin"},
        {"itemId", "gold"},
        {"currency", "USD"},
        {"amount", 10},
        {"level", 2}}},
      {std::make_shared<CSAdLog>("g", "RewardedVideo", "a", "s", "n", "w", 4),
       "cs_ad_log",
       {{"sessionId", "g"},
        {"type", "RewardedVideo"},
        {"adId", "a"},
        {"adSource", "s"},
        {"adName", "n"},
        {"adWhere", "w"},
        {"level", 4}}},
      {std::make_shared<CSUpdateAdLog>("g", "Success"),
       "cs_update_ad_log",
       {{"sessionId", "g"}, {"status", "Success"}}},
      {std::make_shared<CSLoadGameLog>(int64_t{5000000000}, 1),
       "cs_load_game_log",
       {{"timeLoadGame", 5000000000}, {"level", 1}}},
      {std::make_shared<CSSessionModeLog>("m", 1, 2, 3, 4),
       "cs_session_mode_log",
       {{"mode", "m"}, {"startTime", 1}, {"endTime", 2}, {"duration", 3}, {"maxPassedLevel", 4}}},
      {std::make_shared<CSFCMReceivedLog>("id", "ok", true),
       "cs_fcm_received_log",
       {{"messageId", "id"}, {"buttonClicked", "ok"}, {"gameRunning", true}}},
      {std::make_shared<CSSubscribeTopicRsp>("t", true, false),
       "cs_subscribe_topic_rsp",
       {{"topicName", "t"}, {"subscribe", true}, {"success", false}}},
      {std::make_shared<CSForceClose>(), "cs_force_close", json::object()},
      {std::make_shared<CSForceUpdateVersion>(), "cs_force_update_version", json::object()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    EXPECT_EQ(c.message->GetEvent(), c.event);
    json body = c.message->ToJson();
    // On a non-const object, [] adds a null for a missing key, so an absent clientTime fails this
    // check instead of throwing. The value changes with the clock, so it is checked by type and
    // then taken out before the comparison.
    ASSERT_TRUE(body["clientTime"].is_number_integer());
    body.erase("clientTime");
    EXPECT_EQ(body, c.fields);
  }
}

TEST_F(MessagesTest, SessionMessageFillsItselfFromAccountAndDevice) {
  CSInitSession first;
  // The fallback 0 differs from the expected -1, so a missing "code" can't pass. These three
  // checks must run before the account is filled below, as they show what goes out without one.
  EXPECT_EQ(first.ToJson().value("code", 0), -1);
  EXPECT_TRUE(first.ToJson()["deviceId"].is_null());
  EXPECT_TRUE(first.ToJson()["fcmToken"].is_null());

  AccountManager::Instance().DeviceId("dev-9");
  AccountManager::Instance().Code(42);
  // A new message is made after the account changed, so the result doesn't hang on whether fields
  // are filled at construction or in ToJson.
  json body = CSInitSession().ToJson();
  body.erase("clientTime");
  EXPECT_EQ(body, (json{{"code", 42},
                        {"gameId", "city.errand.test"},
                        {"deviceId", "dev-9"},
                        {"platform", "android"},
                        {"appVersion", "2.5.0"},
                        {"deviceName", "test-box"},
                        {"deviceOS", "Linux test"},
                        {"fcmToken", nullptr}}));
}

// Midnight of 1970-01-02 on the local wall clock is 86400000 in every time zone.
TEST_F(MessagesTest, ClientTimeIsLocalWallClockMilliseconds) {
  struct Case {
    const char* tz;
    long offsetSeconds;  // east of UTC
  };
  const char* saved = std::getenv("TZ");
  // Copied at once, because setenv may invalidate the pointer that getenv returned. After the
  // loop, saved serves only to tell whether TZ was set.
  const std::string before = saved ? saved : "";
  // POSIX TZ strings count hours west of UTC, so their sign is the reverse of offsetSeconds:
  // "ICT-7" is 7 hours east. There the instant is 86400 - 25200 = 61200 s, 17:00 UTC on January 1,
  // which is local midnight of January 2.
  for (const Case& c : {Case{"UTC0", 0}, Case{"ICT-7", 7 * 3600}, Case{"EST5", -5 * 3600}, Case{"IST-5:30", 19800}}) {
    SCOPED_TRACE(c.tz);
    setenv("TZ", c.tz, 1);
    // The C library may keep using the old zone until tzset reads TZ again.
    tzset();
    const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(86400 - c.offsetSeconds)) +
                      std::chrono::microseconds(999);  // truncated, not rounded
    EXPECT_EQ(LocalClock::Millis(when), 86400000);
  }
  // TZ belongs to the whole process, so later tests would see the last zone. Unset and empty are
  // told apart, since an unset TZ means the system's zone and an empty one means UTC.
  if (saved)
    setenv("TZ", before.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

// Decodes a payload through the first binding for the event, without applying it: the caller runs
// OnData itself when the effect is wanted. An unknown event records a test failure and gives null.
std::unique_ptr<SCMessage> Read(const std::string& event, const json& object) {
  for (const auto& b : ServerMessages::All())
    if (b.event == event) return b.read(object);
  ADD_FAILURE() << "no binding for " << event;
  return nullptr;
}

TEST_F(MessagesTest, EveryServerEventIsBoundToItsClass) {
  std::vector<std::string> events;
  for (const auto& b : ServerMessages::All()) events.push_back(b.event);
  // Compared as a list, so the order of the bindings and any duplicate count too.
  EXPECT_EQ(events, (std::vector<std::string>{"sc_init_session", "sc_client_config", "sc_remote_config",
                                              "sc_force_close", "sc_ad_log", "sc_update_ad_log", "sc_load_game_log",
                                              "sc_session_mode_log", "sc_subscribe_topic", "sc_force_update_version"}));
  // The unknown member "extra" must not stop the message from being read.
  auto config = Read("sc_client_config", {{"status", 0}, {"message", "Success"}, {"logLevel", true}, {"extra", 1}});
  EXPECT_EQ(config->ToString(), "SCClientConfig: Success");
  EXPECT_EQ(config->ToJson()["logLevel"], true);
  EXPECT_EQ(config->ToJson()["logAd"], false);  // left out: the field's default
}

TEST_F(MessagesTest, ServerPayloadsOfTheWrongShapeAreRefusedWithTheMember) {
  struct Case {
    const char* event;
    json payload;
    const char* mentions;
  };
  // Server messages are read strictly, with no conversion: "42" is no integer and 1 is no boolean,
  // unlike in DictionaryUtils::Decode below. 4294967296 is 2^32, which would become 0 if it were
  // simply cut to 32 bits.
  const std::vector<Case> cases = {
      {"sc_init_session", {{"code", "42"}}, "\"code\" must be an integer"},
      {"sc_init_session", {{"code", 4294967296}}, "\"code\" must be a 32-bit integer"},
      {"sc_init_session", {{"code", 1.5}}, "\"code\" must be an integer"},
      {"sc_init_session", 42, "expected a JSON object"},
      {"sc_client_config", {{"logAd", 1}}, "\"logAd\" must be true or false"},
      {"sc_remote_config", {{"mapKeyValue", "x"}}, "\"mapKeyValue\" must be an object"},
      {"sc_remote_config", {{"remoteConfigData", 3}}, "\"remoteConfigData\" must be an object"},
      {"sc_subscribe_topic", {{"topicName", 7}}, "\"topicName\" must be a string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload.dump());
    try {
      Read(c.event, c.payload);
      // Reached only when nothing was thrown. An exception of another type passes the catch and
      // fails the test as well.
      ADD_FAILURE() << "accepted";
    } catch (const MessageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.event), std::string::npos) << e.what();
    }
  }
}

TEST_F(MessagesTest, ClientConfigReplacesAllSwitchesAndRemoteConfigNeedsItsRecord) {
  // Only two switches are named; those left out are expected to be off.
  Read("sc_client_config", {{"logLevel", true}, {"updateAccount", true}})->OnData();
  EXPECT_FALSE(LogConfig::LogAds);
  EXPECT_TRUE(LogConfig::LogLevel);
  EXPECT_FALSE(LogConfig::LogInApp || LogConfig::LogResource || LogConfig::LogTimeLoadGame ||
               LogConfig::LogSessionMode);
  EXPECT_TRUE(LogConfig::UpdateAccount);

  // A mapKeyValue alone is not enough. The check that nothing was stored has to come before the
  // complete message, which writes that same key.
  EXPECT_THROW(Read("sc_remote_config", {{"mapKeyValue", {{"a", 1}}}})->OnData(), MessageError);
  EXPECT_FALSE(engine::Prefs::HasKey(RemoteConfigManager::REMOTE_CONFIG_KEY));
  Read("sc_remote_config", {{"remoteConfigData", json::object()}, {"mapKeyValue", {{"a", 1}}}})->OnData();
  EXPECT_EQ(engine::Prefs::GetString(RemoteConfigManager::REMOTE_CONFIG_KEY), "{}");
}

TEST_F(MessagesTest, UnreadableStoredRemoteConfigIsReplacedByAnEmptyRecord) {
  engine::Prefs::SetString(RemoteConfigManager::REMOTE_CONFIG_KEY, "{not json");
  // Called for its effect on the store; the text it can't parse is overwritten with "{}".
  RemoteConfigManager::Config();
  EXPECT_EQ(engine::Prefs::GetString(RemoteConfigManager::REMOTE_CONFIG_KEY), "{}");
}

// Fields lists each member once under its dictionary name. The visitor v decides what happens to
// it, so the one list serves both decoding and encoding.
struct Inner {
  int n = 0;
  static void Fields(auto& s, auto& v) { v("n", s.n); }
};
// Has one member for each kind of value the decoder handles; name starts non-empty to show that a
// member without an entry is left alone.
struct Sample {
  std::string name = "keep";
  Text note;
  int count = 0;
  double ratio = 0;
  bool on = false;
  std::vector<std::string> tags;
  std::list<Inner> inners;
  std::map<std::string, json> extraDictionary;
  Inner inner;
  static void Fields(auto& s, auto& v) {
    v("name", s.name), v("note", s.note), v("count", s.count), v("ratio", s.ratio), v("on", s.on);
    v("tags", s.tags), v("inners", s.inners), v("extraDictionary", s.extraDictionary), v("inner", s.inner);
  }
};

TEST_F(MessagesTest, DictionaryDecodeFillsFieldsByNameAndConvertsEntries) {
  static_assert(Extension::IsGenericList<std::vector<int>>() && Extension::IsGenericList<std::list<Inner>>());
  // std::string is a sequence container too, but must count as a single value and not as a list.
  static_assert(!Extension::IsGenericList<std::string>() && !Extension::IsGenericList<int>());
  Sample s;
  // Scalars are converted to the member's type: 12 becomes the text "12", "7" the integer 7 and
  // "true" a boolean. Lists and nested objects are decoded element by element, and "unknown",
  // which matches no member, is ignored.
  DictionaryUtils::Decode(s, {{"note", 12},
                              {"count", "7"},
                              {"ratio", 0.5},
                              {"on", "true"},
                              {"tags", {"a", "b"}},
                              {"inners", {{{"n", 1}}, {{"n", 2}}}},
                              {"extraDictionary", {{"k", {1, 2}}}},
                              {"inner", {{"n", 3}}},
                              {"unknown", 1}});
  EXPECT_EQ(s.name, "keep");  // no entry: unchanged
  EXPECT_EQ(s.note, "12");
  EXPECT_EQ(s.count, 7);
  EXPECT_EQ(s.ratio, 0.5);
  EXPECT_TRUE(s.on);
  EXPECT_EQ(s.tags, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(s.inners.size(), 2u);
  EXPECT_EQ(s.inners.back().n, 2);
  EXPECT_EQ(s.extraDictionary.at("k"), json({1, 2}));
  EXPECT_EQ(s.inner.n, 3);
  // Encoding gives the number 7, not the text "7" it was decoded from.
  EXPECT_EQ(DictionaryUtils::encode(s).at("count"), 7);

  // Conversion has limits: text that is no number, a single value where a list or an object
  // belongs, and 2 as a boolean all throw. Each case gets a fresh Sample, so none sees what an
  // earlier one left.
  for (const json& bad : {json{{"count", "seven"}}, json{{"tags", "a"}}, json{{"inner", 3}}, json{{"on", 2}}}) {
    SCOPED_TRACE(bad.dump());
    Sample t;
    EXPECT_THROW(DictionaryUtils::Decode(t, bad.get<DictionaryUtils::Map>()), MessageError);
  }
}

}  // namespace
}  // namespace teltest
