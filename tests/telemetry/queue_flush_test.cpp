// The offline queue's flush against real peers: a message leaves the file only on the
// server's acknowledgement, goes again after a lost link or a silent server, is stored
// once however often it comes, and survives a failed write. Also the queue's bounds.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <fstream>
#include <sstream>

#include "engine/core/game_object.h"
#include "support/net_peers.h"
#include "support/temp_dir.h"
#include "telemetry/local_clock.h"
#include "telemetry/log_manager.h"
#include "telemetry/net_monobehavior.h"
#include "telemetry_fixture.h"

namespace teltest {
namespace {

using namespace Zembra;
using nettest::FakePeer;
using nettest::ServerProcess;
using nettest::StallingProxy;

class QueueFlushTest : public TelemetryTest {
 protected:
  void StartClient(const std::string& serverUrl) {
    engine::Settings::Set(NetMonobehavior::kUrlSetting, serverUrl + "/publish/");
    engine::GameObject::Create("Net").AddComponent<NetMonobehavior>();
  }
  static std::string Nowhere() { return "ws://127.0.0.1:" + std::to_string(nettest::deadPort()); }
  void SaveAds(int count) {
    MessageQueue queue;
    for (int i = 0; i < count; ++i)
      queue.emplace_back(std::make_unique<CSAdLog>("ad-" + std::to_string(i), "Interstitial", "a", "s", "n", "w", 1));
    QueueFile::Write(queuePath(), queue);
  }
  std::string FileText() const {
    std::ifstream in(queuePath());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The session ids of the stored ad logs, in the order stored.
  static std::vector<std::string> StoredAds(ServerProcess& server) {
    std::vector<std::string> ids;
    for (const json& e : server.get("/admin/events?event=cs_ad_log")) ids.push_back(e["payload"]["sessionId"]);
    return ids;
  }
  bool FlushDone() const { return !NetManager::Instance().isFlushing() && savedQueue().empty(); }
};

// A server that answers the session but acknowledges nothing keeps the messages in the
// file; the next session's server stores them; a copy sent again (the file restored, as
// after a kill before it was rewritten) is stored once.
TEST_F(QueueFlushTest, AMessageLeavesTheFileOnlyOnItsAcknowledgement) {
  SaveAds(2);
  const std::string before = FileText();
  std::atomic<int> queuedSeen{0};
  FakePeer silent([&](FakePeer::Conn& conn, int) {
    if (!conn.handshake(25000, 20000)) return;
    while (auto frame = conn.recv()) {
      if (frame->rfind(R"(42["cs_init_session")", 0) == 0) conn.send(R"(42["sc_init_session",{"code":5}])");
      if (frame->find("\"messageId\"") != std::string::npos) ++queuedSeen;
    }
  });
  StartClient(silent.url());
  ASSERT_TRUE(RunUntil([&] { return queuedSeen == 2; }));
  EXPECT_EQ(savedQueue().size(), 2u);

  ServerProcess server;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Restart();
    if (run == 1) std::ofstream(queuePath(), std::ios::trunc) << before;
    StartClient(server.url());
    ASSERT_TRUE(RunUntil([&] { return FlushDone(); }));
    EXPECT_EQ(StoredAds(server), (std::vector<std::string>{"ad-0", "ad-1"}));
  }
  const json payload = server.get("/admin/events?event=cs_ad_log")[0]["payload"];
  EXPECT_FALSE(payload.contains("messageId")) << payload;  // the id is not part of the message
}

// The link is cut while the flush is under way: the next connection's session sends
// what was not acknowledged, and the server ends with each message once.
TEST_F(QueueFlushTest, ALinkCutMidFlushResumesWithTheNextSession) {
  constexpr int kCount = 6000;
  SaveAds(kCount);
  ServerProcess server;
  StartClient(server.url());
  const MessageQueue& queue = NetManager::Instance().queueImportantMessage();
  ASSERT_TRUE(RunUntil([&] { return !queue.empty() && queue.size() < kCount; }));  // some acknowledged
  server.post("/admin/drop");
  EXPECT_FALSE(queue.empty());
  ASSERT_TRUE(RunUntil([&] { return FlushDone(); }, 30s));
  EXPECT_GE(server.get("/admin/connections").size(), 2u);
  // Emits made while the link was going down reach the next connection first, so the
  // order stored may differ from the queue's; each message is there once.
  std::vector<std::string> stored = StoredAds(server);
  std::vector<std::string> expected;
  for (int i = 0; i < kCount; ++i) expected.push_back("ad-" + std::to_string(i));
  std::sort(stored.begin(), stored.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(stored, expected);
}

// A phone's link that looks up and carries nothing: the reports made over it (ads and
// purchases, the makers' revenue) wait in the file, the silence on their
// acknowledgements ends the link, and the next one delivers.
TEST_F(QueueFlushTest, ImportantReportsOverAHalfOpenLinkReachTheServerOnTheNextLink) {
  constexpr int kCount = 20;
  ServerProcess server;
  StallingProxy proxy(server.port(), "sc_init_session");
  StartClient(proxy.url());
  ASSERT_TRUE(RunUntil([&] { return NetManager::Instance().IsOnline() && proxy.stalled(); }));
  std::vector<std::string> ads, purchases;
  for (int i = 0; i < kCount; ++i) {
    ads.push_back("half-open-" + std::to_string(i));
    LogManager::LogAds(ads.back(), AdsType::Interstitial, "a", "s", "n", "w", 3);
    purchases.push_back("T-" + std::to_string(i));
    LogManager::LogInApp("Coins_100", purchases.back(), "tok", "EUR", "1.99", "Shop", 3);
  }
  EXPECT_EQ(savedQueue().size(), static_cast<std::size_t>(2 * kCount));
  // Found dead by the silence on the acknowledgements, well before the ping timeout.
  ASSERT_TRUE(RunUntil([&] { return proxy.connections() >= 2; }, 15s));
  ASSERT_TRUE(RunUntil([&] { return FlushDone(); }));
  std::vector<std::string> storedPurchases;
  for (const json& e : server.get("/admin/events?event=cs_inapp_log"))
    storedPurchases.push_back(e["payload"]["transactionId"]);
  std::vector<std::string> storedAds = StoredAds(server);
  for (auto* list : {&ads, &purchases, &storedAds, &storedPurchases}) std::sort(list->begin(), list->end());
  EXPECT_EQ(storedAds, ads);
  EXPECT_EQ(storedPurchases, purchases);  // each once
}

// A server that repeats its session answer and acknowledges nothing gets each queued
// message once per connection, and never more than the flush's bound at a time.
TEST_F(QueueFlushTest, ARepeatedSessionAnswerStartsNoSecondFlush) {
  SaveAds(3000);
  std::mutex mutex;
  std::vector<std::string> ids;  // of the first connection
  FakePeer repeating([&](FakePeer::Conn& conn, int index) {
    if (!conn.handshake(25000, 20000)) return;
    while (auto frame = conn.recv()) {
      const bool queued = frame->find("\"messageId\"") != std::string::npos;
      if (frame->rfind(R"(42["cs_init_session")", 0) == 0 || queued) conn.send(R"(42["sc_init_session",{"code":5}])");
      if (!queued || index != 0) continue;
      const auto at = frame->find("\"messageId\":\"") + 13;
      std::lock_guard lock(mutex);
      ids.push_back(frame->substr(at, frame->find('"', at) - at));
    }
  });
  StartClient(repeating.url());
  const auto seen = [&] {
    std::lock_guard lock(mutex);
    return ids.size();
  };
  ASSERT_TRUE(RunUntil([&] { return seen() >= 2000; }));
  RunFor(1500ms);
  std::lock_guard lock(mutex);
  EXPECT_EQ(ids.size(), 2000u);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
}

// One wrong-typed member in one entry: that entry alone is set aside (beside an earlier
// set-aside copy, which stays), the log counts it, and the others are sent.
TEST_F(QueueFlushTest, ABadEntrySetsAsideOnlyItselfAndTheRestAreSent) {
  constexpr int kCount = 1000, kBad = 500;
  SaveAds(kCount);
  json file = json::parse(FileText());
  file["messages"][kBad]["message"]["level"] = "4";
  std::ofstream(queuePath(), std::ios::trunc) << file.dump();
  const std::string earlier = queuePath().string() + ".unreadable";
  std::ofstream(earlier) << "an earlier copy";

  ServerProcess server;
  engine::Log::Capture log;
  StartClient(server.url());
  ASSERT_TRUE(RunUntil([&] { return FlushDone(); }));
  EXPECT_EQ(log.Count("set aside 1 unreadable message(s) in " + earlier + ".1; the first: "), 1u);
  EXPECT_EQ(log.Count("message 500: CSAdLog: member \"level\" must be an integer"), 1u);
  EXPECT_EQ(StoredAds(server).size(), static_cast<std::size_t>(kCount - 1));
  std::ifstream kept(earlier);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "an earlier copy");
  const json aside = json::parse(std::ifstream(earlier + ".1"));
  ASSERT_EQ(aside["messages"].size(), 1u);
  EXPECT_EQ(aside["messages"][0], file["messages"][kBad]);  // as it was, to be looked at or mended
}

// What a kill leaves on disk mid-flush (the folder copied between two frames) reads back
// as the queue in memory then: the acknowledged are gone, the rest all there.
TEST_F(QueueFlushTest, AKillLeavesTheFileAsFarAsTheAcknowledgements) {
  constexpr int kCount = 20000;
  SaveAds(kCount);
  ServerProcess server;
  StartClient(server.url());
  const MessageQueue& queue = NetManager::Instance().queueImportantMessage();
  for (const std::size_t left : {kCount * 3 / 4, kCount / 4}) {
    SCOPED_TRACE(left);
    ASSERT_TRUE(RunUntil([&] { return !queue.empty() && queue.size() < left; }, 30s));
    const engine::testing::TempDir killed("killed");
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      if (entry.path().filename().string().rfind(QueueFile::kFileName, 0) == 0)
        std::filesystem::copy_file(entry.path(), killed / entry.path().filename());
    std::vector<std::string> inMemory, onDisk;
    for (const QueuedMessage& m : queue) inMemory.emplace_back(m.id());
    OfflineQueue next;
    next.Load(killed / QueueFile::kFileName);
    for (const QueuedMessage& m : next.messages()) onDisk.emplace_back(m.id());
    EXPECT_EQ(onDisk.size(), inMemory.size());
    EXPECT_TRUE(onDisk == inMemory) << "the same count, other messages";
  }
  ASSERT_TRUE(RunUntil([&] { return FlushDone(); }, 30s));
  EXPECT_EQ(server.get("/admin/stats")["counts"]["cs_ad_log"], kCount);
  // Once the file is written empty, no journal is left beside it.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    EXPECT_EQ(entry.path().filename().string().find(".acked."), std::string::npos) << entry.path();
}

// A file saved before messages had ids, then a save that fails: the message held in
// memory goes out after the file's one, each once.
TEST_F(QueueFlushTest, AMessageKeptInMemoryAfterAFailedWriteJoinsTheFileAtTheSession) {
  std::ofstream(queuePath()) << R"({"format": "errand-city telemetry queue", "version": 1, "messages": [
    {"type": "CSAdLog", "message": {"sessionId": "old", "type": "Interstitial", "adId": "a", "adSource": "s",
                                    "adName": "n", "adWhere": "w", "level": 1, "clientTime": )"
                             << LocalClock::NowMillis() << "}}]}\n";
  const std::filesystem::path blocker = queuePath().string() + ".tmp";
  std::filesystem::create_directory(blocker);  // the next write cannot make its temporary file
  StartClient(Nowhere());
  {
    engine::Log::Capture log;
    LogManager::LogAds("new", AdsType::RewardedVideo, "a", "s", "n", "w", 2);
    EXPECT_EQ(log.Count("Exception caught in process"), 1u);
  }
  ASSERT_EQ(NetManager::Instance().queueImportantMessage().size(), 2u);
  std::filesystem::remove(blocker);

  ServerProcess server;
  NetManager::Instance().Start(server.url() + "/publish/");
  ASSERT_TRUE(RunUntil([&] { return FlushDone(); }));
  EXPECT_EQ(StoredAds(server), (std::vector<std::string>{"old", "new"}));
}

// No server named: the important reports are queued and nothing connects; a later run
// with a server sends them.
TEST_F(QueueFlushTest, WithoutAServerTheReportsWaitInTheQueue) {
  {
    engine::Log::Capture log;
    engine::Settings::Set(NetMonobehavior::kUrlSetting, "");
    engine::GameObject::Create("Net").AddComponent<NetMonobehavior>();
    LogManager::LogAds("queued", AdsType::RewardedVideo, "a", "s", "n", "w", 2);
    RunFor(200ms);
    EXPECT_GE(log.Count("no server configured"), 1u);
    EXPECT_EQ(log.Count("cannot connect"), 0u);
  }
  EXPECT_FALSE(NetManager::Instance().IsOnline());
  ASSERT_EQ(NetManager::Instance().queueImportantMessage().size(), 1u);

  ServerProcess server;
  NetManager::Instance().Start(server.url() + "/publish/");
  ASSERT_TRUE(RunUntil([&] { return FlushDone(); }));
  EXPECT_EQ(StoredAds(server), (std::vector<std::string>{"queued"}));
}

TEST_F(QueueFlushTest, TheQueueDropsItsOldestBeyondItsAgeAndSizeAndSaysSo) {
  struct Case {
    const char* name;
    const char* setting;
    const char* value;
    std::int64_t firstAge;  // milliseconds before now
    std::size_t padding;    // characters in each session id
    const char* logged;
  };
  const Case cases[] = {
      {"age", OfflineQueue::kMaxDaysSetting, "30", 31LL * 24 * 3600 * 1000, 10,
       "dropped 1 message(s) older than 30 days"},
      {"size", OfflineQueue::kMaxMegabytesSetting, "1", 0, 400000,
       "dropped the 1 oldest message(s) to stay under 1 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    std::filesystem::remove(queuePath());
    engine::Settings::Set(c.setting, c.value);
    MessageQueue queue;
    for (int i = 0; i < 3; ++i) {
      auto ad = std::make_unique<CSAdLog>(std::string(c.padding, 'a' + i), "Interstitial", "a", "s", "n", "w", 1);
      if (i == 0) ad->clientTime -= c.firstAge;
      queue.emplace_back(std::move(ad));
    }
    QueueFile::Write(queuePath(), queue);
    StartClient(Nowhere());
    engine::Log::Capture log;
    LogManager::LogAds("late", AdsType::RewardedVideo, "a", "s", "n", "w", 2);
    EXPECT_EQ(log.Count(c.logged), 1u);
    const MessageQueue saved = savedQueue();
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0].id(), queue[1].id());  // the first went
    EXPECT_EQ(saved[2].id(), NetManager::Instance().queueImportantMessage().back().id());
  }
}

}  // namespace
}  // namespace teltest
