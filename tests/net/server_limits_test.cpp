// The reference server against peers that send too much: over-deep and over-large
// payloads, a connection that sends too fast, too many connections from one address,
// and the event export read in pages.
#include <gtest/gtest.h>

#include "support/net_peers.h"

using namespace nettest;
using engine::net::SocketIoClient;
using engine::net::SocketIoOptions;

namespace {

// The tests wait by running the one queue that every client is given. As a fixture member it
// outlives the clients, which are locals of the test bodies.
class ServerLimits : public ::testing::Test {
 protected:
  SocketIoOptions options(const ServerProcess& server) {
    SocketIoOptions o = testOptions(server.url(), queue);
    // Room for the bursts below, the longest being 2501 emits in a row before the queue runs
    // again.
    o.maxBufferedEmits = 10000;
    return o;
  }
  std::unique_ptr<SocketIoClient> connect(const ServerProcess& server, Recorder& recorder) {
    auto client = std::make_unique<SocketIoClient>(options(server));
    // Listening starts before open(), so the first connect is counted too.
    recorder.listenLifecycle(*client);
    client->open();
    // An ASSERT cannot be used in a function that returns a value, so after a timeout the test
    // carries on with an unconnected client.
    EXPECT_TRUE(queue.runUntil([&] { return recorder.count("connect") == 1; })) << "no connect";
    return client;
  }
  // An event that was not stored may have no entry, and reading a missing key from a const json is
  // undefined, hence the contains() check.
  static long stored(const ServerProcess& server, const std::string& event) {
    const json counts = server.get("/admin/stats")["counts"];
    return counts.contains(event) ? counts[event].get<long>() : 0;
  }

  MainQueue queue;
};

// Wraps from the inside out: depth 1 gives [], depth 3 gives [[[]]]. Depth 0 gives [] as well.
json nested(std::size_t depth) {
  json value = json::array();
  for (std::size_t i = 1; i < depth; ++i) value = json::array({std::move(value)});
  return value;
}

TEST_F(ServerLimits, OverDeepAndOverLargePayloadsAreRefusedAndTheServerGoesOn) {
  ServerProcess server({.extraArgs = {"--max-event-bytes", "100000"}});
  Recorder recorder;
  auto client = connect(server, recorder);

  json answer;
  // Far past the server's bound, yet shallow enough for our own recursive encoder on a
  // sanitizer build's stack.
  client->emit("cs_deep", nested(1000), [&](const json& args) { answer = args; });
  // The answer starts as null and an ack delivers an array, so null means "not here yet".
  ASSERT_TRUE(queue.runUntil([&] { return !answer.is_null(); }));
  EXPECT_EQ(answer[0]["status"], 1);
  EXPECT_NE(answer[0]["error"].get<std::string>().find("nested deeper than 200 levels"), std::string::npos);

  // A packet over the size bound: the server closes that connection; the client comes back.
  client->emit("cs_large", std::string(150000, 'x'));
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("reconnect") == 1; }));

  bool acked = false;
  client->emit("cs_after", json{{"ok", true}}, [&](const json&) { acked = true; });
  ASSERT_TRUE(queue.runUntil([&] { return acked; }));
  // The counts are read after the last ack, when the server has dealt with cs_after.
  EXPECT_EQ(stored(server, "cs_deep"), 0);
  EXPECT_EQ(stored(server, "cs_large"), 0);
  EXPECT_EQ(stored(server, "cs_after"), 1);
}

TEST_F(ServerLimits, AFastSenderIsSlowedAndNothingItSentIsLost) {
  // 400 events a second over 0.25 s allow a burst of about 100. Sending 600 runs well past that,
  // and the remaining 500 need about 1.25 s, far less than the 10 s wait.
  ServerProcess server({.extraArgs = {"--max-events-per-second", "400", "--burst-seconds", "0.25"}});
  Recorder recorder;
  auto client = connect(server, recorder);
  constexpr int kCount = 600;
  bool acked = false;
  for (int i = 0; i < kCount - 1; ++i) client->emit("cs_fast", json{{"i", i}});
  // Only the last event asks for an ack; the stored count below then shows that the ones before it
  // arrived too.
  client->emit("cs_fast", json{{"i", kCount - 1}}, [&](const json&) { acked = true; });
  ASSERT_TRUE(queue.runUntil([&] { return acked; }, 10s));
  EXPECT_EQ(stored(server, "cs_fast"), kCount);
  // Shows that the limit was really reached; without this the test could pass with no slowing at
  // all.
  EXPECT_GT(server.get("/admin/stats")["refused"]["paused"].get<int>(), 0);
  EXPECT_EQ(recorder.count("disconnect"), 0);
}

TEST_F(ServerLimits, ConnectionsFromOneAddressAreCapped) {
  ServerProcess server({.extraArgs = {"--max-connections-per-address", "2"}});
  Recorder first, second, third;
  auto a = connect(server, first);
  auto b = connect(server, second);
  // Built by hand because connect() expects a connect event, which this client must not get yet.
  auto c = std::make_unique<SocketIoClient>(options(server));
  third.listenLifecycle(*c);
  c->open();
  // At least one, since the client keeps retrying and each refusal can add an error.
  ASSERT_TRUE(queue.runUntil([&] { return third.count("error") >= 1; }));
  EXPECT_EQ(third.count("connect"), 0);
  EXPECT_GE(server.get("/admin/stats")["refused"]["connections"].get<int>(), 1);

  a.reset();  // a place frees up: the refused client's retries get in
  ASSERT_TRUE(queue.runUntil([&] { return third.count("connect") == 1; }));
  EXPECT_TRUE(b->connected());
}

TEST_F(ServerLimits, TheEventExportComesInOrderAcrossPagesAndHonoursSinceLimitAndName) {
  ServerProcess server;
  Recorder recorder;
  auto client = connect(server, recorder);
  constexpr int kCount = 2500;  // more than one page of the export
  bool acked = false;
  for (int i = 0; i < kCount; ++i) client->emit(i % 5 == 0 ? "cs_five" : "cs_other", json{{"i", i}});
  // 2500 is a multiple of 5 but goes out as cs_other, so cs_five has exactly 500 events, the last
  // with i = 2495.
  client->emit("cs_other", json{{"i", kCount}}, [&](const json&) { acked = true; });
  ASSERT_TRUE(queue.runUntil([&] { return acked; }));

  const json all = server.get("/admin/events");
  ASSERT_EQ(all.size(), kCount + 1u);
  // ASSERT stops at the first event out of order instead of reporting thousands.
  for (int i = 0; i <= kCount; ++i) ASSERT_EQ(all[i]["payload"]["i"], i);
  EXPECT_EQ(all[0]["query"]["EIO"], "4");

  // since is exclusive: with the id of event 1200 the page runs from 1201 to 1210. The id is taken
  // from the export, so the test does not rely on how ids are numbered.
  const int since = all[1200]["id"].get<int>();
  const json page = server.get("/admin/events?since=" + std::to_string(since) + "&limit=10");
  ASSERT_EQ(page.size(), 10u);
  EXPECT_EQ(page[0]["payload"]["i"], 1201);
  EXPECT_EQ(page[9]["payload"]["i"], 1210);

  const json fives = server.get("/admin/events?event=cs_five");
  ASSERT_EQ(fives.size(), kCount / 5u);
  EXPECT_EQ(fives.back()["payload"]["i"], kCount - 5);
  // Passing the last id seen gives an empty list, so a reader can poll with it for newer events.
  EXPECT_TRUE(server.get("/admin/events?since=" + std::to_string(all.back()["id"].get<int>())).empty());
}

}  // namespace
