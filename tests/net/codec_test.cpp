// The pure parts of engine/net: URLs, the Engine.IO and Socket.IO codecs, the backoff.
#include <gtest/gtest.h>

#include <random>

#include "engine/net/backoff.h"
#include "engine/net/engineio.h"
#include "engine/net/socketio.h"
#include "engine/net/url.h"

using namespace engine::net;
using namespace std::chrono_literals;
using nlohmann::json;

TEST(Url, ParsesSchemesPortsPathsAndQueries) {
  // The %20 in the query comes back as a space, so parseUrl hands out decoded values and a caller
  // building a URL from them has to encode them again.
  auto url = parseUrl("ws://127.0.0.1:3000/publish/?version=1.2&x=a%20b");
  ASSERT_TRUE(url);
  EXPECT_FALSE(url->secure);
  EXPECT_EQ(url->host, "127.0.0.1");
  EXPECT_EQ(url->port, 3000);
  EXPECT_EQ(url->path, "/publish/");
  EXPECT_EQ(url->query, (std::map<std::string, std::string>{{"version", "1.2"}, {"x", "a b"}}));

  // With neither port nor path given, the scheme decides the port (443 for wss, 80 for http below)
  // and the path becomes "/" instead of staying empty.
  auto tls = parseUrl("wss://telemetry.example.com");
  ASSERT_TRUE(tls);
  EXPECT_TRUE(tls->secure);
  EXPECT_EQ(tls->port, 443);
  EXPECT_EQ(tls->path, "/");
  EXPECT_EQ(parseUrl("http://h")->port, 80);
  EXPECT_TRUE(parseUrl("https://h:8443/x")->secure);

  // The brackets keep the colons of an IPv6 address apart from the one before the port, and they
  // are not part of the host that comes back.
  auto v6 = parseUrl("ws://[::1]:9000/p");
  ASSERT_TRUE(v6);
  EXPECT_EQ(v6->host, "::1");
  EXPECT_EQ(v6->port, 9000);
}

TEST(Url, RefusesWhatIsNotAWebSocketUrl) {
  // A port has to be a whole number from 1 to 65535, so 0, 65536, 12x and a bare colon all fail.
  // The last entry has a host and a port but no scheme.
  for (const char* bad : {"", "ftp://h/", "ws://", "ws://:80/", "ws://h:0/", "ws://h:65536/", "ws://h:12x/", "ws://h:/",
                          "ws://[::1/", "ws://user@h/", "127.0.0.1:3000"})
    EXPECT_FALSE(parseUrl(bad)) << bad;
}

TEST(Url, QueryEncodingRoundTrips) {
  // The session value holds the characters that structure a query: left unescaped, its & would
  // start a second key "e". The language value covers text beyond ASCII.
  std::map<std::string, std::string> query{{"language", "Tiếng Việt"}, {"session", "a+b/c=d&e"}, {"timezone", "-3"}};
  auto url = parseUrl("ws://h/?" + encodeQuery(query));
  ASSERT_TRUE(url);
  EXPECT_EQ(url->query, query);
  EXPECT_EQ(percentEncode("a b&c"), "a%20b%26c");
  EXPECT_EQ(percentDecode("%zz%4"), "%zz%4");  // broken escapes stay as they are
}

TEST(EngineIo, EncodesAndDecodesPackets) {
  EXPECT_EQ(eio::encode(eio::PacketType::Pong), "3");
  // The two codecs nest: 4 is the Engine.IO message type and 2 the Socket.IO event type, so "42"
  // is two digits from two layers, not a number.
  EXPECT_EQ(eio::encode(eio::PacketType::Message, "2[\"x\"]"), "42[\"x\"]");
  auto ping = eio::decode("2");
  ASSERT_TRUE(ping);
  EXPECT_EQ(ping->type, eio::PacketType::Ping);
  EXPECT_EQ(eio::decode("4hello")->data, "hello");
  // An empty frame has no type digit, and 7 lies just past the last packet type, 6.
  EXPECT_FALSE(eio::decode(""));
  EXPECT_FALSE(eio::decode("7"));
  EXPECT_FALSE(eio::decode("x"));
}

TEST(EngineIo, ParsesTheOpenPacket) {
  auto info = eio::parseOpen(R"({"sid":"abc","upgrades":[],"pingInterval":300,"pingTimeout":200,"maxPayload":1000})");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->sid, "abc");
  EXPECT_EQ(info->pingInterval, 300ms);
  EXPECT_EQ(info->pingTimeout, 200ms);
  EXPECT_EQ(info->maxPayload, 1000u);
  EXPECT_EQ(eio::parseOpen(R"({"sid":"s"})")->pingInterval, 25000ms);  // defaults for what is missing
  // A number too large for a millisecond count refuses the whole packet, while the merely huge
  // timeout below is cut to a day.
  EXPECT_EQ(eio::parseOpen(R"({"sid":"s","pingInterval":1e300})"), std::nullopt);
  EXPECT_EQ(eio::parseOpen(R"({"sid":"s","pingTimeout":99999999999999})")->pingTimeout, 24h);  // clamped
  // The sid must be a string with something in it, and a negative timeout is refused, not clamped.
  for (const char* bad : {"", "{", "[]", R"({"sid":""})", R"({"sid":5})", R"({"sid":"s","pingTimeout":-1})"})
    EXPECT_FALSE(eio::parseOpen(bad)) << bad;
}

TEST(SocketIo, EncodesEventsConnectsAndAcks) {
  EXPECT_EQ(sio::encode({sio::PacketType::Connect}), "0");
  // The default namespace is left out, as above; any other is closed by a comma even when nothing
  // follows it.
  EXPECT_EQ(sio::encode({sio::PacketType::Connect, "/admin"}), "0/admin,");
  EXPECT_EQ(sio::encode(sio::makeEvent("cs_level_log", json::array({json{{"level", 3}}}))),
            R"(2["cs_level_log",{"level":3}])");
  // The order on the wire is type, namespace, comma, id, data: 2, /n, 7 and then the array, with
  // the event's name placed before its arguments.
  EXPECT_EQ(sio::encode(sio::makeEvent("e", json::array({1, "a"}), "/n", 7)), R"(2/n,7["e",1,"a"])");
}

TEST(SocketIo, DecodesWhatTheServerSends) {
  auto ack = sio::decode(R"(0{"sid":"x"})");
  ASSERT_TRUE(ack.packet);
  EXPECT_EQ(ack.packet->type, sio::PacketType::Connect);
  EXPECT_EQ(ack.packet->data["sid"], "x");

  // The name stays in the data as element 0, so the first argument is data[1].
  auto event = sio::decode(R"(2/chat,12["sc_init_session",{"code":4}])");
  ASSERT_TRUE(event.packet);
  EXPECT_EQ(event.packet->nsp, "/chat");
  EXPECT_EQ(event.packet->id, 12u);
  EXPECT_EQ(event.packet->data[1]["code"], 4);

  // Read as type 3 and id 5, not as 35. An ack's array carries no event name.
  auto reply = sio::decode(R"(35[{"status":0}])");
  ASSERT_TRUE(reply.packet);
  EXPECT_EQ(reply.packet->type, sio::PacketType::Ack);
  EXPECT_EQ(reply.packet->id, 5u);
  EXPECT_EQ(sio::decode("1").packet->type, sio::PacketType::Disconnect);
}

TEST(SocketIo, RefusesMalformedPacketsWithAReason) {
  // Among these are a binary event, an event whose name is a number, an ack without an id, a
  // connect whose data is an array, and an id too long for 64 bits.
  for (const char* bad : {"", "x", "9", "5-1[\"binary\",{}]", "2[\"unterminated", "2{\"not\":\"array\"}", "2[]", "2[5]",
                          "3[1]", "0[1]", "299999999999999999999999[\"x\"]"}) {
    auto result = sio::decode(bad);
    EXPECT_FALSE(result.packet) << bad;
    EXPECT_FALSE(result.error.empty()) << bad;
  }
}

TEST(Backoff, FollowsTheSocketIoDefaults) {
  BackoffPolicy policy;  // 1 s, 5 s, 0.5
  EXPECT_EQ(policy.delayMin, 1000ms);
  EXPECT_EQ(policy.delayMax, 5000ms);
  EXPECT_DOUBLE_EQ(policy.randomizationFactor, 0.5);
  // A factor of 0 switches the spread off, so the 0.3 has no effect and the doubling shows bare:
  // 1000, 2000, 4000, then 8000 cut to 5000.
  EXPECT_EQ(backoffDelay({1000ms, 5000ms, 0}, 0, 0.3), 1000ms);
  EXPECT_EQ(backoffDelay({1000ms, 5000ms, 0}, 1, 0.3), 2000ms);
  EXPECT_EQ(backoffDelay({1000ms, 5000ms, 0}, 2, 0.3), 4000ms);
  EXPECT_EQ(backoffDelay({1000ms, 5000ms, 0}, 3, 0.3), 5000ms);
  // random 0.25: floor(2.5) is even, so the spread goes down by 0.25 * 0.5 * 1000.
  EXPECT_EQ(backoffDelay(policy, 0, 0.25), 875ms);
  // random 0.15: floor(1.5) is odd, up by 75.
  EXPECT_EQ(backoffDelay(policy, 0, 0.15), 1075ms);
}

TEST(Backoff, StaysWithinBoundsForAnyAttemptCount) {
  BackoffPolicy policy;
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> uniform(0, 1);
  // The counts sit around 32 and 64, where a shift or an integer product would overflow, and end
  // at the largest value the type holds.
  for (unsigned long long attempt : {0ull, 1ull, 5ull, 31ull, 32ull, 63ull, 64ull, 1000ull, 100000ull, ~0ull}) {
    for (double r : {0.0, 0.05, 0.15, 0.5, 0.95, 0.999999, uniform(random)}) {
      auto delay = backoffDelay(policy, attempt, r);
      // The floor is the first delay less its full spread, 1000 - 0.5 * 1000; the cap below also
      // holds after the spread is added.
      EXPECT_GE(delay, 500ms) << attempt << " " << r;
      EXPECT_LE(delay, 5000ms) << attempt << " " << r;
    }
  }
  // After many attempts it sits near the cap, never back at zero.
  EXPECT_GE(backoffDelay(policy, 1'000'000, 0.0), 5000ms);
  EXPECT_EQ(backoffDelay({1000ms, 5000ms, 2.0}, 50, -1.0), 5000ms);  // silly inputs are clamped
}
