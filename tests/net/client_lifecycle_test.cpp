// Dead links, failed connections and tear-down: the client against a scripted fake peer,
// dead ports and the real server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/net_peers.h"

using namespace nettest;
using engine::net::SocketIoClient;
using engine::net::SocketIoOptions;

namespace {

using Clock = std::chrono::steady_clock;

class ClientLifecycle : public ::testing::Test {
 protected:
  SocketIoOptions options(const std::string& url) {
    SocketIoOptions o = testOptions(url, queue);
    o.closeTimeout = 300ms;
    return o;
  }
  std::unique_ptr<SocketIoClient> start(SocketIoOptions o) {
    auto client = std::make_unique<SocketIoClient>(std::move(o));
    recorder.listenLifecycle(*client);
    client->open();
    return client;
  }
  // Destroys the client and says how long that took.
  static std::chrono::milliseconds destroy(std::unique_ptr<SocketIoClient>& client) {
    auto begin = Clock::now();
    client.reset();
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin);
  }
  void TearDown() override { EXPECT_EQ(recorder.offMainThread(), 0) << "a callback ran off the main thread"; }

  MainQueue queue;
  Recorder recorder;
};

// The peer stops pinging; the client keeps sending. Sends must not keep the dead link alive.
TEST_F(ClientLifecycle, SilentPeerIsDetectedAsDeadEvenWhileSending) {
  FakePeer peer([](FakePeer::Conn& conn, int index) {
    if (!conn.handshake(100, 100)) return;
    if (index == 1) conn.send("2");  // the second link is healthy at first
    conn.readUntilClosed();
  });
  auto client = start(options(peer.url()));
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("connect") == 1; }));
  const auto connectedAt = Clock::now();
  ASSERT_TRUE(queue.runUntil(
      [&] {
        client->emit("cs_level_log", {{"level", 1}});  // every few milliseconds
        return recorder.count("disconnect") == 1;
      },
      3s));
  const auto took = Clock::now() - connectedAt;
  EXPECT_EQ(recorder.last("disconnect")[0], "ping timeout");
  EXPECT_GE(took, 150ms);  // pingInterval + pingTimeout = 200 ms, give or take a tick
  EXPECT_LT(took, 1500ms);
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("reconnect") == 1; }));
  EXPECT_EQ(peer.connections(), 2);
}

// A link that pings and answers no emit is dead for what matters; the acknowledgements
// awaited on it are released unanswered. The next link acknowledges and stays.
TEST_F(ClientLifecycle, SilenceOnAcknowledgementsEndsTheLink) {
  FakePeer peer([](FakePeer::Conn& conn, int index) {
    if (!conn.handshake(25000, 20000)) return;  // no ping timeout in sight
    while (auto frame = conn.recv()) {
      if (index == 0 || frame->rfind("42", 0) != 0) continue;
      const std::string id = frame->substr(2, frame->find('[') - 2);
      conn.send("43" + id + "[\"ok\"]");
    }
  });
  auto o = options(peer.url());
  o.ackTimeout = 300ms;
  auto client = start(o);
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("connect") == 1; }));
  int answered = 0;
  client->emit("cs_ad_log", {{"n", 0}}, [&](const json&) { ++answered; });
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("disconnect") == 1; }));
  EXPECT_EQ(recorder.last("disconnect")[0], "acknowledgement timeout");
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("connect") == 2; }));
  for (int i = 1; i <= 3; ++i) {
    client->emit("cs_ad_log", {{"n", i}}, [&](const json&) { ++answered; });
    queue.runFor(150ms);
  }
  ASSERT_TRUE(queue.runUntil([&] { return answered == 3; }));
  queue.runFor(500ms);
  EXPECT_EQ(answered, 3);  // the first link's was never run
  EXPECT_EQ(recorder.count("disconnect"), 1);
  EXPECT_TRUE(client->connected());
}

// A server that sends its close frame and then stops reading (a paused, overloaded
// server dropping the connection): the link ends at the close frame, not when the
// closing handshake times out.
TEST_F(ClientLifecycle, APeersCloseFrameEndsTheLinkAtOnce) {
  FakePeer peer([](FakePeer::Conn& conn, int index) {
    if (!conn.handshake(25000, 20000)) return;
    if (index > 0) return conn.readUntilClosed();
    conn.sendRaw(std::string("\x88\x02\x03\xe8", 4));  // close, 1000, unmasked as a server sends it
    // Holds the socket for a while and reads nothing.
    for (int i = 0; i < 400 && !conn.stopping(); ++i) std::this_thread::sleep_for(10ms);
  });
  auto client = start(options(peer.url()));
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("connect") == 1; }));
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("disconnect") == 1; }, 2s));
  EXPECT_EQ(recorder.last("disconnect")[0], "transport close");
}

// Binary frames carry nothing this client reads (its packets are all text): each is
// dropped and told as an error, and the link stays, whatever the bytes say.
TEST_F(ClientLifecycle, BinaryFramesAreDroppedAndTheLinkKept) {
  FakePeer peer([](FakePeer::Conn& conn, int) {
    if (!conn.handshake(25000, 20000)) return;
    conn.sendBinary("1");  // as text, the Engine.IO close packet
    conn.sendBinary(R"(42["news",0])");
    conn.send(R"(451-["news",{"_placeholder":true,"num":0}])");  // a binary event and its attachment
    conn.sendBinary(std::string("\x01\x02", 2));
    conn.send(R"(42["news",1])");
    conn.readUntilClosed();
  });
  auto client = start(options(peer.url()));
  recorder.listen(*client, {"news"});
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("news") == 1; }));
  EXPECT_EQ(recorder.last("news"), json::array({1}));
  EXPECT_EQ(recorder.count("disconnect"), 0);
  EXPECT_EQ(recorder.count("error"), 4);
  EXPECT_TRUE(client->connected());
}

TEST_F(ClientLifecycle, RefusedConnectionsRetryThenGiveUp) {
  auto o = options("ws://127.0.0.1:" + std::to_string(deadPort()));
  o.reconnectionAttempts = 3;
  auto client = start(o);
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("reconnect_failed") == 1; }));
  EXPECT_EQ(recorder.count("error"), 4);  // the first try and three retries
  EXPECT_EQ(recorder.count("reconnect_attempt"), 3);
  EXPECT_EQ(recorder.count("reconnect_error"), 3);
  EXPECT_EQ(recorder.count("connect"), 0);
  EXPECT_EQ(recorder.last("reconnect_attempt")[0], 3);
  EXPECT_EQ(client->state(), SocketIoClient::State::Closed);
}

// wss: a self-signed certificate for "localhost", made with the openssl tool.
TEST_F(ClientLifecycle, WssVerifiesTheCertificateAndTheHostName) {
  const LocalhostCertificate tls;
  const std::string& cert = tls.cert();
  ServerProcess server(ServerProcess::Options{.extraArgs = {"--tls-cert", cert, "--tls-key", tls.key()}});
  const std::string port = std::to_string(server.port());

  auto attempt = [&](const std::string& url, const std::string& caFile) {
    auto o = options(url);
    o.reconnection = false;
    o.caFile = caFile;
    Recorder seen;
    SocketIoClient client(o);
    seen.listenLifecycle(client);
    client.open();
    EXPECT_TRUE(queue.runUntil([&] { return seen.count("connect") + seen.count("error") > 0; }));
    return seen.count("connect") ? std::string("connected") : seen.last("error")[0].get<std::string>();
  };
  EXPECT_EQ(attempt("wss://localhost:" + port, cert), "connected");
  EXPECT_NE(attempt("wss://localhost:" + port, "").find("certificate verify failed"), std::string::npos);
  EXPECT_NE(attempt("wss://127.0.0.1:" + port, cert).find("certificate verify failed"),
            std::string::npos);  // not its name
  // And TLS against a plain server fails cleanly.
  ServerProcess plain;
  EXPECT_NE(attempt("wss://127.0.0.1:" + std::to_string(plain.port()), "").find("TLS"), std::string::npos);
}

// A server event named like one of the client's notifications is dropped, never run as one.
TEST_F(ClientLifecycle, ServerEventsNeverReachTheLifecycleHandlers) {
  FakePeer peer([](FakePeer::Conn& conn, int) {
    if (!conn.handshake(25000, 20000)) return;
    for (const char* frame :
         {R"(42["connect"])", R"(42["disconnect","io server disconnect"])", R"(42["reconnect_failed"])",
          R"(42["reconnect",1])", R"(42["error","boom"])", R"(42["news",1])"})
      conn.send(frame);
    conn.readUntilClosed();
  });
  auto client = start(options(peer.url()));
  recorder.listen(*client, {"news"});
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("news") == 1; }));
  EXPECT_EQ(recorder.count("connect"), 1);
  EXPECT_EQ(recorder.count("disconnect"), 0);
  EXPECT_EQ(recorder.count("reconnect"), 0);
  EXPECT_EQ(recorder.count("reconnect_failed"), 0);
  ASSERT_EQ(recorder.count("error"), 5);
  for (const json& error : recorder.all("error"))
    EXPECT_NE(error[0].get<std::string>().find("dropped"), std::string::npos) << error;
  EXPECT_TRUE(client->connected());
}

TEST_F(ClientLifecycle, BadOptionsAreRefusedAtConstruction) {
  auto o = options("tcp://nowhere");
  EXPECT_THROW(SocketIoClient{o}, std::invalid_argument);
  o = options("ws://127.0.0.1:1");
  o.post = nullptr;
  EXPECT_THROW(SocketIoClient{o}, std::invalid_argument);
}

TEST_F(ClientLifecycle, CloseAndOpenAgain) {
  ServerProcess server;
  auto client = start(options(server.url()));
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("connect") == 1; }));
  client->close();
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("disconnect") == 1; }));
  EXPECT_EQ(recorder.last("disconnect")[0], "io client disconnect");
  EXPECT_EQ(client->state(), SocketIoClient::State::Closed);
  ASSERT_TRUE(queue.runUntil([&] { return server.get("/admin/stats")["connected"] == 0; }));
  client->emit("cs_level_log", {{"level", 9}});  // buffered until the next connect
  client->open();
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("connect") == 2; }));
  ASSERT_TRUE(queue.runUntil([&] { return server.get("/admin/events?event=cs_level_log").size() == 1; }));
  EXPECT_EQ(recorder.count("reconnect"), 0);  // a fresh open is not a reconnection
}

// Destruction is quick and final in every state; callbacks already queued do nothing.
TEST_F(ClientLifecycle, DestroyWhileConnectedLeavesQueuedCallbacksInert) {
  ServerProcess server;
  auto client = start(options(server.url()));
  int received = 0;
  client->on("news", [&](const json&) { ++received; });
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("connect") == 1; }));
  for (int i = 0; i < 3; ++i) server.post("/admin/emit", {{"event", "news"}, {"payload", i}});
  const auto deadline = Clock::now() + 5s;
  while (queue.pending() < 3 && Clock::now() < deadline) std::this_thread::sleep_for(1ms);  // posted, not run
  ASSERT_EQ(queue.pending(), 3u);
  EXPECT_LT(destroy(client), 1000ms);
  queue.drain();
  EXPECT_EQ(received, 0);
  ASSERT_TRUE(queue.runUntil([&] { return server.get("/admin/stats")["connected"] == 0; }));
}

TEST_F(ClientLifecycle, DestroyWhileReconnecting) {
  auto server = std::make_unique<ServerProcess>();
  auto client = start(options(server->url()));
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("connect") == 1; }));
  server.reset();
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("reconnect_attempt") >= 2; }));
  EXPECT_LT(destroy(client), 1000ms);
  queue.drain();
}

TEST_F(ClientLifecycle, DestroyWhileConnectingToADeadPortOrAnUnresponsivePeer) {
  auto o = options("ws://127.0.0.1:" + std::to_string(deadPort()));
  o.backoff = {1000ms, 5000ms, 0.5};
  auto dead = start(o);
  EXPECT_LT(destroy(dead), 1000ms);

  // A peer that takes the WebSocket but never sends the Engine.IO open packet.
  FakePeer silent([](FakePeer::Conn& conn, int) {
    while (!conn.stopping()) std::this_thread::sleep_for(5ms);
  });
  auto hanging = std::make_unique<SocketIoClient>(options(silent.url()));
  hanging->open();
  ASSERT_TRUE(queue.runUntil([&] { return silent.connections() == 1; }));
  EXPECT_LT(destroy(hanging), 1000ms);

  // Connected, then the peer stops reading: the close handshake cannot finish.
  FakePeer deaf([](FakePeer::Conn& conn, int) {
    if (!conn.handshake(25000, 20000)) return;
    while (!conn.stopping()) std::this_thread::sleep_for(5ms);
  });
  auto connected = start(options(deaf.url()));
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("connect") == 1; }));
  EXPECT_LT(destroy(connected), 1000ms);
  queue.drain();
}

// The server floods faster than the game reads: what waits for the main thread stays
// bounded, and the drops are told once the game catches up.
TEST_F(ClientLifecycle, AFloodOfServerEventsIsBoundedWhileTheGameFallsBehind) {
  constexpr int kFlood = 5000;
  std::atomic<bool> go{false}, flooded{false}, more{false};
  FakePeer peer([&](FakePeer::Conn& conn, int) {
    if (!conn.handshake(25000, 20000)) return;
    while (!go && !conn.stopping()) std::this_thread::sleep_for(1ms);
    for (int i = 0; i < kFlood; ++i) conn.send("42[\"flood\",{\"i\":" + std::to_string(i) + "}]");
    conn.send("2");  // the client answers once it has read every frame before
    while (auto frame = conn.recv())
      if (*frame == "3") break;
    flooded = true;
    while (!more && !conn.stopping()) std::this_thread::sleep_for(1ms);
    conn.send("42[\"after\"]");
    conn.readUntilClosed();
  });
  auto o = options(peer.url());
  o.maxPendingCallbacks = 100;
  auto client = start(o);
  recorder.listen(*client, {"flood", "after"});
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("connect") == 1; }));

  go = true;  // and the game does not read while the flood comes in
  const auto end = Clock::now() + 10s;
  while (!flooded && Clock::now() < end) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(flooded);
  EXPECT_LE(queue.pending(), 100u);
  queue.drain();
  EXPECT_EQ(recorder.count("flood"), 100);

  more = true;
  ASSERT_TRUE(queue.runUntil([&] { return recorder.count("after") == 1; }));
  ASSERT_EQ(recorder.count("error"), 1);
  EXPECT_EQ(recorder.last("error")[0],
            "dropped " + std::to_string(kFlood - 100) + " server messages: the game fell behind reading them");
  EXPECT_TRUE(client->connected());
}

}  // namespace
