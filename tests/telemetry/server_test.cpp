// The client against the reference server on 127.0.0.1: handshake, session, reconnects,
// the payload of every log call, the server's switches, the offline queue across runs
// and malformed server messages.
#include <fstream>

#include "engine/core/game_object.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene.h"
#include "support/net_peers.h"
#include "telemetry/account_manager.h"
#include "telemetry/log_config.h"
#include "telemetry/log_manager.h"
#include "telemetry/net_monobehavior.h"
#include "telemetry_fixture.h"

namespace teltest {
namespace {

using namespace Zembra;
using nettest::ServerProcess;

// Each test starts its own server process and client, then checks both ends: the client through
// its singletons, logs, prefs and queue file, the server through its admin pages. The client's
// callbacks run in frames on the test thread, so whatever waits for one has to wait through
// RunUntil, which steps frames between checks.
class ServerTest : public TelemetryTest {
 protected:
  // Starts the connection as the game does: a NetMonobehavior enabled in the scene.
  void StartClient(const std::string& serverUrl) {
    // The setting goes in first, because adding the component is what starts the connection. The
    // path is appended here, so serverUrl must come without a path or trailing slash.
    engine::Settings::Set(NetMonobehavior::kUrlSetting, serverUrl + "/publish/");
    engine::GameObject::Create("Net").AddComponent<NetMonobehavior>();
  }
  // Static so that it can be handed to RunUntil as a plain predicate. The instance is looked up on
  // each call, so nothing from before a Restart is held.
  static bool Online() { return NetManager::Instance().IsOnline(); }

  // The server's stored events (after `since`), waiting up to a few seconds for `count`.
  json Events(ServerProcess& server, const std::string& event, std::size_t count, int since = 0) {
    // Holds the latest poll. RunUntil's result is ignored, so on a timeout the caller gets fewer
    // than `count` entries, possibly none, and has to check the size itself.
    json events;
    RunUntil(
        [&] {
          events = server.get("/admin/events?event=" + event + "&since=" + std::to_string(since));
          return events.size() >= count;
        },
        5s);
    return events;
  }
  static int LastEventId(ServerProcess& server) {
    // Relies on the list being oldest first, so the last entry carries the newest id. An empty
    // store gives 0, which is also the default `since` of Events.
    const json all = server.get("/admin/events");
    return all.empty() ? 0 : all.back()["id"].get<int>();
  }
};

TEST_F(ServerTest, HandshakeCarriesDeviceParametersAndTheStoredCode) {
  ServerProcess server;
  StartClient(server.url());
  ASSERT_TRUE(RunUntil(Online));
  json query = server.get("/admin/connections")[0]["query"];
  EXPECT_EQ(query["version"], "2.5.0");
  EXPECT_EQ(query["platform"], "android");
  EXPECT_EQ(query["timezone"], "7");
  EXPECT_EQ(query["language"], "English");
  EXPECT_EQ(query["code"], "-1");  // first run
  // There was no earlier socket in this run or store, so there is no session to name.
  EXPECT_FALSE(query.contains("session"));
  const json first = Events(server, "cs_init_session", 1)[0]["payload"];
  // The payload keeps the code as a number, while the handshake query above carries it as text.
  EXPECT_EQ(first["code"], -1);
  EXPECT_EQ(first["deviceId"], "ad-1234");

  server.post("/admin/emit", {{"event", "sc_init_session"}, {"payload", {{"code", 42}}}});
  // The new code has to reach the client before the restart, or the second run would have nothing
  // to read back.
  ASSERT_TRUE(RunUntil([] { return AccountManager::Instance().Code() == 42; }));

  // Only the runtime is reset. The data directory and store file stay, so the 42 seen below can
  // only have come through the store.
  Restart();  // the next run
  StartClient(server.url());
  ASSERT_TRUE(RunUntil(Online));
  const json connections = server.get("/admin/connections");
  // The server process lives through the restart and lists both runs, so index 1 is the second
  // run's connection.
  ASSERT_EQ(connections.size(), 2u);
  EXPECT_EQ(connections[1]["query"]["code"], "42");
  EXPECT_EQ(Events(server, "cs_init_session", 2)[1]["payload"]["code"], 42);
}

// Scenes built before the setting decided carry an address of their own: it is ignored,
// and a scene saved now carries none.
TEST_F(ServerTest, TheUrlSettingDecidesEvenWhenAnOldSceneNamesAnotherServer) {
  ServerProcess server;
  engine::Settings::Set(NetMonobehavior::kUrlSetting, server.url() + "/publish/");
  // Nothing is meant to listen here, so if the scene's address won, the wait for Online below
  // would time out.
  const std::string elsewhere = "ws://127.0.0.1:" + std::to_string(nettest::deadPort()) + "/publish/";
  const json old = {{"name", "NetMonobehavior"},
                    {"components", {{{"type", "NetMonobehavior"}, {"fields", {{"uri", elsewhere}}}}}}};
  // Building the scene adds the component and so starts the connection; StartClient is not used,
  // as the component has to come from the old data.
  engine::GameObject& net = engine::SceneFile::Build(old, engine::SceneManager::GetActiveScene(), nullptr, "old scene");
  ASSERT_TRUE(RunUntil(Online));
  EXPECT_EQ(NetManager::Instance().uri, server.url() + "/publish/");
  engine::SaveContext context;
  const json saved = engine::SceneFile::Save(net, context);
  EXPECT_FALSE(saved["components"][0]["fields"].contains("uri")) << saved;
}

// The identifier can arrive after the socket is open but before its connect handler has
// run: the session is still announced once.
TEST_F(ServerTest, ASessionIsAnnouncedOncePerConnection) {
  // Set before the client starts, so that the identifier request is already held back when it is
  // made.
  device_.holdAdvertising = true;
  ServerProcess server;
  StartClient(server.url());
  NetManager& net = NetManager::Instance();
  // RunUntil would not do here: it steps frames, and a frame would run the connect handler.
  // Sleeping lets the socket open while that handler stays pending.
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (!net.manager()->connected() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(net.manager()->connected());
  // Calls the held callbacks directly on this thread, between frames, which gives the order under
  // test: socket open, identifier known, handler not yet run.
  device_.ReleaseAdvertising();  // before the frame that runs the connect handler
  ASSERT_TRUE(RunUntil(Online));
  // Serves as a marker. It is sent after the session is announced, so once the server has stored
  // it, a second announcement sent earlier would be stored too, and the count below needs no
  // further waiting.
  LogManager::LogLevel(1, LevelDifficulty::Easy, 5, PassLevelStatus::Pass, "");
  ASSERT_EQ(Events(server, "cs_level_log", 1).size(), 1u);  // the server reads a socket in order
  EXPECT_EQ(server.get("/admin/events?event=cs_init_session").size(), 1u);
}

// wss to a server whose certificate is not trusted: the log says why.
TEST_F(ServerTest, ARefusedSecureConnectionLogsWhy) {
  const nettest::LocalhostCertificate tls;
  ServerProcess server(ServerProcess::Options{.extraArgs = {"--tls-cert", tls.cert(), "--tls-key", tls.key()}});
  // Capturing starts before the client does, so the first failed attempt is not missed.
  engine::Log::Capture log;
  StartClient("wss://localhost:" + std::to_string(server.port()));
  // More than one match is accepted, since a further attempt would log the same refusal again.
  EXPECT_TRUE(RunUntil([&] { return log.Count("OnError: TLS handshake: certificate verify failed") > 0; }));
}

TEST_F(ServerTest, AReconnectCarriesTheLastSessionAndAnnouncesTheDeviceAgain) {
  ServerProcess server;
  StartClient(server.url());
  ASSERT_TRUE(RunUntil(Online));
  // Read before the drop, while the list holds just the first connection.
  const std::string firstSocket = server.get("/admin/connections")[0]["socketId"];
  server.post("/admin/drop");
  // Waits for the server to list a second connection rather than for Online, which may still be
  // true from the first one until the client notices the drop.
  ASSERT_TRUE(RunUntil([&] { return server.get("/admin/connections").size() == 2; }));
  EXPECT_EQ(server.get("/admin/connections")[1]["query"]["session"], firstSocket);
  // Counted from the start of the test, so two means one announcement for each connection.
  EXPECT_EQ(Events(server, "cs_init_session", 2).size(), 2u);
  EXPECT_TRUE(RunUntil(Online));
}

TEST_F(ServerTest, EveryLogCallSendsItsPayload) {
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* event;
    json payload;  // without clientTime
  };
  // The cases also pin letter case. Level difficulty and status go out in lower case
  // (FailAfterPassed becomes "failafterpassed"), as do a resource's flow type, item type and item
  // id (Heal_X becomes "heal_x"), while its currency, the ad types, the ad status and the product
  // id keep theirs.
  const std::vector<Case> cases = {
      {"level won",
       [] { LogManager::LogLevel(5, LevelDifficulty::Easy, 73, PassLevelStatus::Pass, ""); },
       "cs_level_log",
       {{"level", 5}, {"difficulty", "easy"}, {"duration", 73}, {"status", "pass"}, {"where", ""}}},
      {"level lost",
       [] { LogManager::LogLevel(2, LevelDifficulty::Easy, 9, PassLevelStatus::Fail, ""); },
       "cs_level_log",
       {{"level", 2}, {"difficulty", "easy"}, {"duration", 9}, {"status", "fail"}, {"where", ""}}},
      {"level names",
       [] { LogManager::LogLevel(3, LevelDifficulty::Hard, 1, PassLevelStatus::FailAfterPassed, "x"); },
       "cs_level_log",
       {{"level", 3}, {"difficulty", "hard"}, {"duration", 1}, {"status", "failafterpassed"}, {"where", "x"}}},
      {"in-app",
       [] { LogManager::LogInApp("Coins_100", "T1", "tok", "EUR", "1.99", "Shop", 4); },
       "cs_inapp_log",
       {{"productId", "Coins_100"},
        {"transactionId", "T1"},
        {"purchaseToken", "tok"},
        {"currencyCode", "EUR"},
        {"price", "1.99"},
        {"where", "Shop"},
        {"level", 4}}},
      {"resource",
       [] { LogManager::LogResource("Earn", "Booster", "Heal_X", "USD", 3, 2); },
       "cs_resource_log",
       {{"flowType", "earn"},
        {"itemType", "booster"},
        {"itemId", "heal_x"},
        {"currency", "USD"},
        {"amount", 3},
        {"level", 2}}},
      {"rewarded ad",
       [] { LogManager::LogAds("g-1", AdsType::RewardedVideo, "Ad", "Net", "Name", "revive", 6); },
       "cs_ad_log",
       {{"sessionId", "g-1"},
        {"type", "RewardedVideo"},
        {"adId", "Ad"},
        {"adSource", "Net"},
        {"adName", "Name"},
        {"adWhere", "revive"},
        {"level", 6}}},
      {"interstitial",
       [] { LogManager::LogAds("g-2", AdsType::Interstitial, "", "", "", "lose_game", 1); },
       "cs_ad_log",
       {{"sessionId", "g-2"},
        {"type", "Interstitial"},
        {"adId", ""},
        {"adSource", ""},
        {"adName", ""},
        {"adWhere", "lose_game"},
        {"level", 1}}},
      {"ad update",
       [] { LogManager::UpdateLogAds("g-1", AdsStatus::Success); },
       "cs_update_ad_log",
       {{"sessionId", "g-1"}, {"status", "Success"}}},
      {"load time",
       [] { LogManager::LogTimeLoadGame(1234, 7); },
       "cs_load_game_log",
       {{"timeLoadGame", 1234}, {"level", 7}}},
      {"session mode",
       [] { LogManager::LogSessionMode("Career", 100, 200, 100, 9); },
       "cs_session_mode_log",
       {{"mode", "Career"}, {"startTime", 100}, {"endTime", 200}, {"duration", 100}, {"maxPassedLevel", 9}}},
  };
  ServerProcess server;
  StartClient(server.url());
  ASSERT_TRUE(RunUntil(Online));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken just before the call because several cases share an event name. Without it "level
    // lost" would be handed the stored event of "level won".
    const int since = LastEventId(server);
    c.call();
    const json events = Events(server, c.event, 1, since);
    ASSERT_EQ(events.size(), 1u);
    json payload = events[0]["payload"];
    // The time differs on every run, so only its type is checked. It is then removed so that the
    // rest can be compared whole, where a missing or an extra member fails.
    EXPECT_TRUE(payload["clientTime"].is_number_integer());
    payload.erase("clientTime");
    EXPECT_EQ(payload, c.payload);
  }
  EXPECT_TRUE(RunUntil([&] { return savedQueue().empty(); }));  // online: kept until acknowledged
}

TEST_F(ServerTest, AFlagLeftOutOfTheClientConfigSwitchesItsLogOff) {
  // The config names every switch used here except logAds, which is the one expected to go off.
  ServerProcess server({.config = R"({"clientConfig": {"logLevel": true, "logInapp": true, "logResource": true,
                                      "logTimeLoadGame": true, "logSessionMode": true, "updateAccount": true}})"});
  StartClient(server.url());
  // Being online does not by itself show that the server's config has been applied, so both are
  // awaited before the ad calls.
  ASSERT_TRUE(RunUntil([] { return Online() && !LogConfig::LogAds; }));
  engine::Log::Capture log;
  LogManager::LogAds("g-1", AdsType::RewardedVideo, "a", "s", "n", "w", 1);
  LogManager::UpdateLogAds("g-1", AdsStatus::Open);
  // Starting an ad log and updating it obey the same switch, hence two lines for the two calls.
  EXPECT_EQ(log.Count("Server Config Turn Off Log Ads"), 2u);
  // A log that is still switched on follows the ad calls over the same socket. Once it is stored,
  // an ad event sent before it would be stored as well, so the empty lists below are conclusive.
  LogManager::LogLevel(1, LevelDifficulty::Easy, 5, PassLevelStatus::Pass, "");
  ASSERT_EQ(Events(server, "cs_level_log", 1).size(), 1u);
  EXPECT_TRUE(server.get("/admin/events?event=cs_ad_log").empty());
  EXPECT_TRUE(server.get("/admin/events?event=cs_update_ad_log").empty());
  // A switched-off log is not put aside for later either.
  EXPECT_TRUE(savedQueue().empty());
}

TEST_F(ServerTest, OfflineAdLogsWaitInTheFileAcrossRunsAndGoOutWithTheNextSession) {
  const std::string nowhere = "ws://127.0.0.1:" + std::to_string(nettest::deadPort());
  StartClient(nowhere);
  {
    engine::Log::Capture log;
    LogManager::LogLevel(1, LevelDifficulty::Easy, 5, PassLevelStatus::Pass, "");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "<color=#0092cc>TarvikSDK: Not online</color>"));
  }
  LogManager::LogAds("g-1", AdsType::RewardedVideo, "a", "s", "n", "w", 1);
  ASSERT_EQ(savedQueue().size(), 1u);  // the level log was dropped, not kept

  Restart();  // a second run, still offline: the saved queue stays in front
  StartClient(nowhere);
  LogManager::UpdateLogAds("g-1", AdsStatus::Success);
  // With no server to acknowledge anything, the file now holds the first run's message followed by
  // this run's.
  const MessageQueue saved = savedQueue();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0]->GetEvent(), "cs_ad_log");
  EXPECT_EQ(saved[1]->GetEvent(), "cs_update_ad_log");

  Restart();  // a third run with the server there
  ServerProcess server;
  StartClient(server.url());
  ASSERT_TRUE(RunUntil(Online));
  const json ads = Events(server, "cs_ad_log", 1);
  ASSERT_EQ(ads.size(), 1u);
  EXPECT_EQ(ads[0]["payload"]["sessionId"], "g-1");
  EXPECT_EQ(Events(server, "cs_update_ad_log", 1)[0]["payload"]["status"], "Success");
  // Stored ids grow in the order of arrival, so a larger id means the ad log came in later.
  EXPECT_GT(ads[0]["id"], Events(server, "cs_init_session", 1)[0]["id"]);  // after the session started
  // savedQueue also returns an empty queue when there is no file to read, so the file's presence
  // is checked first; otherwise a deleted file would pass as an emptied one.
  ASSERT_TRUE(std::filesystem::exists(queuePath()));
  EXPECT_TRUE(RunUntil([&] { return savedQueue().empty(); }));  // once acknowledged
}

TEST_F(ServerTest, AnUnreadableQueueFileIsSetAsideAndTheMessageKept) {
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // client starts.
  std::ofstream(queuePath()) << "garbage";
  StartClient("ws://127.0.0.1:" + std::to_string(nettest::deadPort()));
  engine::Log::Capture log;
  // Offline, a resource log is kept, so this call has to go through the queue file. The capture
  // began after the client started and no frame runs in between, so the error comes from this
  // call.
  LogManager::LogResource("Earn", "Coin", "Gold", "USD", 5, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Error read file"));
  EXPECT_EQ(savedQueue().size(), 1u);
  // The old bytes survive under the same name with ".unreadable" appended, while the queue file
  // itself now holds the new message.
  std::ifstream aside(queuePath().string() + ".unreadable");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), "garbage");
}

// A telemetry setting that cannot work stops the start, naming where it came from and
// the key, rather than leaving the game to connect nowhere while reports pile up.
TEST_F(ServerTest, TelemetrySettingsThatCannotWorkStopTheStart) {
  struct Case {
    const char* key;
    const char* value;
    // Only the start of what follows "expected " is compared, so the "many" case leaves the rest
    // of its message open.
    const char* expected;
  } cases[] = {
      {"telemetry.url", "http://127.0.0.1:3000/publish/", "a ws:// or wss:// URL with the path /publish/"},
      {"telemetry.url", "ws://127.0.0.1:3000/elsewhere/", "a ws:// or wss:// URL with the path /publish/"},
      {"telemetry.url", "ws://127.0.0.1:99999/publish/", "a port from 1 to 65535"},
      {"telemetry.queue_max_mb", "0", "a whole number from 1 to 1024"},
      {"telemetry.queue_max_mb", "-5", "a whole number from 1 to 1024"},
      {"telemetry.queue_max_days", "many", "a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    try {
      engine::Settings::Load(std::nullopt, {{c.key, c.value}});
      // Reached only when Load accepts the value, which fails the case.
      ADD_FAILURE() << "loaded";
    } catch (const engine::SettingsError& e) {
      // Searching backwards from position 0 can match only at the very start, so this is a prefix
      // test. For the first queue size case the text must begin "--set: setting
      // 'telemetry.queue_max_mb': expected a whole number from 1 to 1024".
      EXPECT_EQ(std::string(e.what()).rfind(std::string("--set: setting '") + c.key + "': expected " + c.expected, 0),
                0u)
          << e.what();
    }
  }
  EXPECT_NO_THROW(engine::Settings::Load(std::nullopt, {{"telemetry.url", "wss://telemetry.example:8443/publish/"}}));
  engine::Settings::Load(std::nullopt);
}

TEST_F(ServerTest, WithoutAdvertisingIdentifiersTheDeviceIsUnSupported) {
  // The fake device now returns false from the request and never calls back, so the client has to
  // settle on an identifier without waiting for one.
  device_.advertisingSupported = false;
  ServerProcess server;
  StartClient(server.url());
  ASSERT_TRUE(RunUntil(Online));
  EXPECT_EQ(Events(server, "cs_init_session", 1)[0]["payload"]["deviceId"], "UnSupported");
  EXPECT_EQ(engine::Prefs::GetString(AccountManager::KeyDeviceId), "UnSupported");
}

TEST_F(ServerTest, MalformedServerMessagesAreLoggedAndDropped) {
  struct Case {
    const char* name;
    const char* route;
    json body;
  };
  // The bad code is the text "7" where a number belongs. The raw case is an event packet holding a
  // name and no argument, and the last payload has mapKeyValue but no remoteConfigData.
  const std::vector<Case> cases = {
      {"no object", "/admin/emit", {{"event", "sc_init_session"}, {"payload", "text"}}},
      {"member of the wrong type", "/admin/emit", {{"event", "sc_init_session"}, {"payload", {{"code", "7"}}}}},
      {"no argument", "/admin/raw", {{"data", R"(2["sc_init_session"])"}}},
      {"no record", "/admin/emit", {{"event", "sc_remote_config"}, {"payload", {{"mapKeyValue", json::object()}}}}},
  };
  ServerProcess server;
  StartClient(server.url());
  ASSERT_TRUE(RunUntil(Online));
  const int code = AccountManager::Instance().Code();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so the count of one belongs to this message alone.
    engine::Log::Capture log;
    server.post(c.route, c.body);
    EXPECT_TRUE(RunUntil([&] { return log.Count("Dropped a server message") == 1; }, 5s));
  }
  // Neither a payload that is no object nor the text "7" may touch the code held before the cases
  // ran.
  EXPECT_EQ(AccountManager::Instance().Code(), code);
  EXPECT_FALSE(engine::Prefs::HasKey(RemoteConfigManager::REMOTE_CONFIG_KEY));
  LogManager::LogLevel(1, LevelDifficulty::Easy, 5, PassLevelStatus::Pass, "");  // still talking
  EXPECT_EQ(Events(server, "cs_level_log", 1).size(), 1u);
}

TEST_F(ServerTest, AServerMessageNestedTooDeepIsDroppedAndTheClientGoesOn) {
  ServerProcess server;
  StartClient(server.url());
  ASSERT_TRUE(RunUntil(Online));
  const std::size_t depth = 100000;  // about 200 KB, under the packet size bound
  const std::string deep = std::string(depth, '[') + std::string(depth, ']');
  engine::Log::Capture log;
  // The packet travels as a string inside the request, so the request body itself stays shallow
  // and the nesting is met only by the client that parses the packet.
  server.post("/admin/raw",
              {{"data", R"(2["sc_remote_config",{"remoteConfigData":{},"mapKeyValue":{"k":)" + deep + "}}]"}});
  // A valid message sent after the deep one. When its code arrives, the deep one has already been
  // dealt with, so the checks below need no waiting.
  server.post("/admin/emit", {{"event", "sc_init_session"}, {"payload", {{"code", 42}}}});
  ASSERT_TRUE(RunUntil([] { return AccountManager::Instance().Code() == 42; }));
  EXPECT_FALSE(engine::Prefs::HasKey(RemoteConfigManager::REMOTE_CONFIG_KEY));
  EXPECT_EQ(log.Count("bad JSON in packet: nested deeper than 200 levels"), 1u);
  EXPECT_TRUE(Online());
}

}  // namespace
}  // namespace teltest
