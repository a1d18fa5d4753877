// The saved queue: round trip, clear errors for bad files, and no torn file when the
// writer is killed mid-write.
#include <signal.h>
#include <sys/wait.h>

#include <fstream>

#include "telemetry/queue_file.h"
#include "telemetry_fixture.h"

namespace teltest {
namespace {

using namespace Zembra;

class QueueFileTest : public TelemetryTest {};

MessageQueue Sample(std::size_t count, const std::string& padding = "") {
  MessageQueue q;
  for (std::size_t i = 0; i < count; ++i) {
    if (i % 3 == 0) q.push_back(std::make_unique<CSAdLog>("ad-" + std::to_string(i) + padding, "Interstitial", "a", std::nullopt, "n", "w", 2));
    else if (i % 3 == 1) q.push_back(std::make_unique<CSUpdateAdLog>("ad-" + std::to_string(i), "Open"));
    else q.push_back(std::make_unique<CSResourceLog>("earn", "coin", "gold", "USD", static_cast<int>(i), 1));
  }
  return q;
}

TEST_F(QueueFileTest, KeepsTheQueueInOrderWithEveryClassAndField) {
  EXPECT_FALSE(QueueFile::Read(queuePath()));  // missing
  std::ofstream(queuePath()).close();
  EXPECT_FALSE(QueueFile::Read(queuePath()));  // empty

  const MessageQueue written = Sample(5);
  QueueFile::Write(queuePath(), written);
  const auto read = QueueFile::Read(queuePath());
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    EXPECT_EQ((*read)[i]->TypeName(), written[i]->TypeName());
    EXPECT_EQ((*read)[i]->ToJson(), written[i]->ToJson());  // clientTime and nulls included
  }
  EXPECT_FALSE(std::filesystem::exists(queuePath().string() + ".tmp"));
}

TEST_F(QueueFileTest, RefusesBadFilesNamingTheFileAndTheFault) {
  struct Case {
    std::string content;
    const char* mentions;
  };
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  const Case cases[] = {
      {"{\"format\": \"errand-city", "not valid JSON"},
      {"[1, 2]", "not a telemetry queue file"},
      {R"({"format": "errand-city telemetry queue", "version": 9, "messages": []})", "unsupported queue version 9"},
      {R"({"format": "errand-city telemetry queue", "version": 1, "messages": {}})", "\"messages\" must be an array"},
      {R"({"format": "errand-city telemetry queue", "version": 1, "messages": [{"type": "CSLevelLog", "message": {}}]})",
       "message 0: \"CSLevelLog\" is not a message class that can be queued"},
      {R"({"format": "errand-city telemetry queue", "version": 1, "messages": [{"type": "CSAdLog", "message": {"level": "x"}}]})",
       "\"level\" must be an integer"},
      {R"({"format": "errand-city telemetry queue", "version": 1, "messages": [{"message": {}}]})",
       "needs a \"type\" string"},
      {R"({"format": "errand-city telemetry queue", "version": 1, "messages": [{"type": "CSAdLog", "message": )" +
           deep + "}]}",
       "nested deeper than 200 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content.substr(0, 120));
    std::ofstream(queuePath(), std::ios::trunc) << c.content;
    try {
      QueueFile::Read(queuePath());
      ADD_FAILURE() << "accepted";
    } catch (const QueueFileError& e) {
      EXPECT_NE(std::string(e.what()).find(queuePath().string()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
  MessageQueue notPersistable;
  notPersistable.push_back(std::make_unique<CSLevelLog>());
  EXPECT_THROW(QueueFile::Write(queuePath(), notPersistable), QueueFileError);
}

// A child rewrites the queue over and over with queues of different sizes and is killed
// at some point of a write; the file then holds one of the queues whole.
TEST_F(QueueFileTest, AWriterKilledMidWriteLeavesAWholeQueue) {
  const std::string padding(20000, 'x');  // long writes: the kill lands inside one
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    QueueFile::Write(queuePath(), Sample(1, padding));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (std::size_t n = 2;; n = n % 40 + 2) QueueFile::Write(queuePath(), Sample(n, padding));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + 15 * round));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    const auto read = QueueFile::Read(queuePath());
    ASSERT_TRUE(read);
    EXPECT_GE(read->size(), 1u);
    EXPECT_LE(read->size(), 41u);
  }
}

}  // namespace
}  // namespace teltest
