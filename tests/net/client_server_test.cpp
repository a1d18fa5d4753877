// The Socket.IO client against the real reference server (tools/telemetry-server).
#include <gtest/gtest.h>

#include "support/net_peers.h"

using namespace nettest;
using engine::net::SocketIoClient;
using engine::net::SocketIoOptions;

namespace {

// The parameters the game's connection manager sends.
const std::map<std::string, std::string> kGameQuery = {
    {"version", "1.0.3"}, {"platform", "android"}, {"timezone", "7"}, {"language", "Vietnamese"}, {"code", "-1"}};

// The default code of -1 matches the "code" entry of kGameQuery, the value sent before the server
// has assigned one. Every field is fixed, clientTime included, so two calls with the same
// arguments give equal objects; a test relies on this when it compares the stored payload with a
// fresh call.
json initSession(const std::string& deviceId, int code = -1) {
  return {{"code", code},          {"gameId", "com.errand.city"}, {"deviceId", deviceId},
          {"platform", "android"}, {"appVersion", "1.0.3"},       {"deviceName", "test"},
          {"deviceOS", "Linux"},   {"fcmToken", nullptr},         {"clientTime", 86400000}};
}

class ClientServer : public ::testing::Test {
 protected:
  // Returns a copy, so a test can change the query or a limit for its own client without touching
  // the others. The assignment replaces the whole query map, not just the keys it shares with
  // kGameQuery.
  SocketIoOptions options(const ServerProcess& server) {
    SocketIoOptions o = testOptions(server.url(), queue);
    o.query = kGameQuery;
    return o;
  }
  // Starts a client with the lifecycle recorder attached and waits for it to connect.
  std::unique_ptr<SocketIoClient> connect(SocketIoOptions o, const std::vector<std::string>& events = {}) {
    auto client = std::make_unique<SocketIoClient>(std::move(o));
    // Handlers go on before open(), so that not even the first "connect" can slip past the
    // recorder.
    recorder.listenLifecycle(*client);
    recorder.listen(*client, events);
    client->open();
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void;
    // after a failed wait the test goes on with an unconnected client. The recorder is shared by
    // the whole test, so a second call would find the count already at 1 and not wait for its own
    // client.
    EXPECT_TRUE(queue.runUntil([&] { return recorder.count("connect") == 1; })) << "no connect";
    return client;
  }
  // Runs after the test body has returned, when the clients and servers held in its local
  // variables are already destroyed.
  void TearDown() override { EXPECT_EQ(recorder.offMainThread(), 0) << "a callback ran off the main thread"; }

  MainQueue queue;  // declared first: it outlives the clients of a test
  Recorder recorder;
};

TEST_F(ClientServer, HandshakeCarriesPathQueryAndProtocolParameters) {
  ServerProcess server;
  auto client = connect(options(server));
  EXPECT_TRUE(client->connected());
  // Two separate ids: id() belongs to the Socket.IO namespace connection, engineInfo().sid to the
  // Engine.IO session beneath it.
  EXPECT_FALSE(client->id().empty());
  EXPECT_FALSE(client->engineInfo().sid.empty());
  EXPECT_EQ(client->engineInfo().pingInterval, 25000ms);  // the server's defaults

  auto connections = server.get("/admin/connections");
  ASSERT_EQ(connections.size(), 1u);
  EXPECT_EQ(connections[0]["socketId"], client->id());
  auto query = connections[0]["query"];
  // Checks only the keys the game supplies, so extra parameters are allowed. EIO and transport are
  // not in kGameQuery and are checked on their own below.
  for (const auto& [key, value] : kGameQuery) EXPECT_EQ(query[key], value) << key;
  EXPECT_EQ(query["EIO"], "4");
  EXPECT_EQ(query["transport"], "websocket");
}

TEST_F(ClientServer, InitSessionGetsACodeThatSurvivesRestartsAndTheConfig) {
  const std::string config = R"({"clientConfig": {"logAd": true, "logLevel": false},
                                 "remoteConfig": {"remoteConfigData": {"a": 1}, "mapKeyValue": {"cooldown": "30"}}})";
  auto server = std::make_unique<ServerProcess>(ServerProcess::Options{.config = config});
  // The database and port are noted while the first server runs, because the second run has to be
  // started on the same ones.
  const std::string db = server->db();
  const int port = server->port();
  auto client = connect(options(*server), {"sc_init_session", "sc_client_config", "sc_remote_config"});
  client->emit("cs_init_session", initSession("device-A"));
  // Waits only for the last of the three answers. The reads of sc_init_session and
  // sc_client_config below depend on the server sending those two first.
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("sc_remote_config") == 1; }));
  json answer = recorder.last("sc_init_session")[0];
  EXPECT_EQ(answer["status"], 0);
  EXPECT_EQ(answer["message"], "Success");
  EXPECT_TRUE(answer["timeServer"].is_number_integer());
  ASSERT_TRUE(answer["code"].is_number_integer());
  const int code = answer["code"];
  // The request carried -1, so a value of 1 or more shows that the server assigned a code and did
  // not echo the one it was given.
  EXPECT_GE(code, 1);
  EXPECT_EQ(recorder.last("sc_client_config")[0]["logLevel"], false);
  EXPECT_EQ(recorder.last("sc_remote_config")[0]["mapKeyValue"]["cooldown"], "30");

  auto stored = server->get("/admin/events?event=cs_init_session");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]["payload"], initSession("device-A"));
  EXPECT_EQ(stored[0]["query"]["platform"], "android");

  // Another run of the server on the same database: the device that presents its code in the
  // handshake (as the game does) keeps it; another device id, even with that code, gets its own.
  client.reset();
  // The old process has to give up the port before the next one takes it. The first client is
  // already destroyed, so it cannot reconnect to the new server and mix in with the second client.
  server->stop();
  ServerProcess again(ServerProcess::Options{.port = port, .db = db});
  SocketIoOptions secondOptions = options(again);
  // Replaces the "-1" from kGameQuery; query values are strings, so a code of 7 goes out as "7".
  secondOptions.query["code"] = std::to_string(code);
  auto second = std::make_unique<SocketIoClient>(std::move(secondOptions));
  std::vector<int> codes;
  second->on("sc_init_session", [&](const json& args) { codes.push_back(args[0]["code"]); });
  // Both sessions go over one socket whose handshake carries device-A's code. Answers are matched
  // to requests by order alone: codes[0] is for device-A, codes[1] for device-B.
  second->on("connect", [&](const json&) {
    second->emit("cs_init_session", initSession("device-A", code));
    second->emit("cs_init_session", initSession("device-B"));
  });
  second->open();
  ASSERT_TRUE(queue.runUntil([&] { return codes.size() == 2; }));
  EXPECT_EQ(codes[0], code);
  EXPECT_NE(codes[1], code);
}

TEST_F(ClientServer, EventsAreStoredInOrderAndAcknowledged) {
  ServerProcess server;
  auto client = connect(options(server));
  for (int i = 0; i < 200; ++i)
    client->emit("cs_level_log", {{"level", i},
                                  {"difficulty", "easy"},
                                  {"duration", 12},
                                  {"status", "fail"},
                                  {"where", "GamePlay"},
                                  {"clientTime", 1700000000000 + i}});
  json acked;
  // Sent last on the same connection, so its acknowledgement also marks the point where the 200
  // events before it have been handled. Without this wait the query below could run before they
  // are all stored.
  client->emit("cs_ad_log", {{"sessionId", "guid"}, {"type", "RewardedVideo"}},
               [&](const json& args) { acked = args; });
  // The handler receives an array of arguments, which is not null even when empty, so null can
  // only mean that no acknowledgement has come.
  ASSERT_TRUE(queue.runUntil([&] { return !acked.is_null(); }));
  EXPECT_EQ(acked[0]["status"], 0);

  auto levels = server.get("/admin/events?event=cs_level_log");
  ASSERT_EQ(levels.size(), 200u);
  // ASSERT stops at the first event out of place; one lost early would otherwise shift the rest
  // and report a failure for each.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(levels[i]["payload"]["level"], i);
  EXPECT_EQ(levels[7]["payload"]["status"], "fail");
  EXPECT_EQ(server.get("/admin/events?event=cs_ad_log")[0]["payload"]["type"], "RewardedVideo");
}

TEST_F(ClientServer, ServerEventsReachHandlersIncludingForceClose) {
  ServerProcess server;
  auto client = connect(options(server), {"sc_ad_log", "sc_force_close"});
  server.post("/admin/emit", {{"event", "sc_ad_log"}, {"payload", {{"sessionId", "s-1"}, {"status", 0}}}});
  EXPECT_EQ(server.post("/admin/force-close")["sent"], 1);
  // Waits for the later event only; sc_ad_log was emitted first and is expected to have arrived
  // before it.
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("sc_force_close") == 1; }));
  EXPECT_EQ(recorder.last("sc_ad_log")[0]["sessionId"], "s-1");
  EXPECT_EQ(recorder.last("sc_force_close")[0]["status"], 0);
}

// The game puts the socket id in "session" on every connect; the next handshake must carry it.
TEST_F(ClientServer, SessionQueryChangeIsCarriedIntoTheReconnectHandshake) {
  ServerProcess server;
  auto o = options(server);
  // Built by hand instead of through connect(), because the handler that edits the query must be
  // in place before open().
  auto client = std::make_unique<SocketIoClient>(o);
  std::vector<std::string> ids;
  // Runs on the reconnection as well, so ids gains one entry per connection and "session" always
  // holds the newest id.
  client->on("connect", [&](const json&) {
    ids.push_back(client->id());
    client->removeQuery("session");
    client->setQuery("session", client->id());
  });
  recorder.listenLifecycle(*client);
  client->open();
  ASSERT_TRUE(queue.runUntil([&] { return ids.size() == 1; }));

  EXPECT_EQ(server.post("/admin/drop")["dropped"], 1);
  ASSERT_TRUE(queue.runUntil([&] { return ids.size() == 2; }));
  EXPECT_EQ(recorder.last("disconnect")[0], "transport close");
  // The server stays up after the drop, so the first retry succeeds: one attempt, and "reconnect"
  // reports attempt number 1.
  EXPECT_EQ(recorder.count("reconnect_attempt"), 1);
  EXPECT_EQ(recorder.count("reconnecting"), 1);
  EXPECT_EQ(recorder.last("reconnect")[0], 1);

  auto connections = server.get("/admin/connections");
  // The list keeps ended connections. The first handshake went out before any id was known, the
  // second carries ids[0], and the client's own query has since moved on to ids[1] for a handshake
  // still to come.
  ASSERT_EQ(connections.size(), 2u);
  EXPECT_FALSE(connections[0]["query"].contains("session"));
  EXPECT_EQ(connections[1]["query"]["session"], ids[0]);
  EXPECT_EQ(connections[1]["query"]["version"], "1.0.3");
  EXPECT_EQ(client->query().at("session"), ids[1]);
}

TEST_F(ClientServer, ReconnectsWhenTheServerComesBackOnTheSamePort) {
  auto server = std::make_unique<ServerProcess>();
  const int port = server->port();
  auto client = connect(options(*server));
  server.reset();  // killed
  // At least two, not exactly two: how many retries fail depends on timing. Failed retries raise
  // reconnect_error but no further "disconnect", hence the count of 1 below.
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("reconnect_error") >= 2; }));
  EXPECT_EQ(recorder.count("disconnect"), 1);
  EXPECT_EQ(client->state(), SocketIoClient::State::Reconnecting);

  // The client keeps retrying the URL it was built with, so the new server must listen on the old
  // port.
  ServerProcess back(ServerProcess::Options{.port = port});
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("connect") == 2; }));
  EXPECT_TRUE(client->connected());
  EXPECT_EQ(recorder.count("reconnect"), 1);
  // The attempt number runs on through the failures, and at least two came before this success.
  EXPECT_GE(recorder.last("reconnect")[0].get<int>(), 2);
  EXPECT_EQ(back.get("/admin/stats")["connected"], 1);
}

TEST_F(ClientServer, PingsAreAnsweredSoTheLinkStaysUp) {
  ServerProcess server(ServerProcess::Options{.extraArgs = {"--ping-interval", "50", "--ping-timeout", "100"}});
  auto client = connect(options(server));
  // These values reach the client in the server's open packet; the test sets them only on the
  // server's command line.
  EXPECT_EQ(client->engineInfo().pingInterval, 50ms);
  EXPECT_EQ(client->engineInfo().pingTimeout, 100ms);
  queue.runFor(600ms);  // a dozen pings; an unanswered one would cost the link after 150 ms
  EXPECT_EQ(recorder.count("disconnect"), 0);
  // The server's view of the same link: it has not given up on the client either.
  EXPECT_TRUE(server.get("/admin/connections")[0]["disconnectedAt"].is_null());
}

TEST_F(ClientServer, MalformedPacketsAreReportedAndDropped) {
  ServerProcess server;
  auto client = connect(options(server), {"after"});
  client->on("bad_handler", [](const json&) { throw std::runtime_error("boom"); });
  // Raw Engine.IO message packets: bad JSON, unknown type, event without a name, binary.
  for (const char* raw : {"2[\"unterminated", "9[]", "2{\"a\":1}", "51-[\"b\",{\"_placeholder\":true,\"num\":0}]"})
    server.post("/admin/raw", {{"data", raw}});
  // A well-formed event whose handler throws. It must be reported like the bad packets and must
  // not stop "after", sent next, from being delivered.
  server.post("/admin/emit", {{"event", "bad_handler"}, {"payload", 1}});
  server.post("/admin/emit", {{"event", "after"}, {"payload", {{"ok", true}}}});
  // "after" is sent last, so once it arrives the five errors before it have been recorded.
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("after") == 1; }));
  EXPECT_EQ(recorder.count("error"), 5);  // four packets and the handler that threw
  // Errors are recorded in order, so index 4 is the fifth, the one from the handler; its text must
  // include the exception's message.
  EXPECT_NE(recorder.all("error")[4][0].get<std::string>().find("boom"), std::string::npos);
  EXPECT_EQ(recorder.count("disconnect"), 0);
  EXPECT_TRUE(client->connected());
}

TEST_F(ClientServer, PacketOverTheBoundClosesTheConnection) {
  EXPECT_EQ(SocketIoOptions{}.maxPacketBytes, 1u << 20);
  ServerProcess server;
  auto o = options(server);
  // The bound is 65536 bytes. The first payload of 61440 fits with room for the event name and
  // framing; the second, 71680, exceeds it by itself.
  o.maxPacketBytes = 64 * 1024;
  auto client = connect(o, {"big"});
  server.post("/admin/emit", {{"event", "big"}, {"payload", std::string(60 * 1024, 'x')}});
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("big") == 1; }));
  server.post("/admin/emit", {{"event", "big"}, {"payload", std::string(70 * 1024, 'x')}});
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("disconnect") == 1; }));
  EXPECT_EQ(recorder.last("disconnect")[0], "packet too large");
  // Still 1: the oversized event closed the link without reaching its handler.
  EXPECT_EQ(recorder.count("big"), 1);
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("reconnect") == 1; }));  // and it comes back
}

}  // namespace
