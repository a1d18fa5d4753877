// The saved queue: round trip, clear errors for bad files, and no torn file when the
// writer is killed mid-write or mid-append.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <optional>
#include <vector>

#include "telemetry/offline_queue.h"
#include "telemetry/queue_file.h"
#include "telemetry_fixture.h"

namespace teltest {
namespace {

using namespace Zembra;

class QueueFileTest : public TelemetryTest {
 protected:
  std::string FileText() const {
    std::ifstream in(queuePath(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

// The class follows i % 3, so a count of 5 gives ad, update, resource, ad, update. Only the ads
// carry the padding: a count of 40 holds 14 of them.
MessageQueue Sample(std::size_t count, const std::string& padding = "") {
  MessageQueue q;
  for (std::size_t i = 0; i < count; ++i) {
    if (i % 3 == 0)
      q.push_back(std::make_unique<CSAdLog>("ad-" + std::to_string(i) + padding, "Interstitial", "a", std::nullopt, "n",
                                            "w", 2));
    else if (i % 3 == 1)
      q.push_back(std::make_unique<CSUpdateAdLog>("ad-" + std::to_string(i), "Open"));
    else
      q.push_back(std::make_unique<CSResourceLog>("earn", "coin", "gold", "USD", static_cast<int>(i), 1));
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
  // The brackets balance, so the depth is the only thing wrong with this content.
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
    // Cut short because the deep case alone runs to over 400,000 characters.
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
  // The class that Read refuses by name above is refused by Write as well.
  MessageQueue notPersistable;
  notPersistable.push_back(std::make_unique<CSLevelLog>());
  EXPECT_THROW(QueueFile::Write(queuePath(), notPersistable), QueueFileError);
}

// The journals of acknowledgements beside the file are outside input too: a line cut by
// a kill or too long for an id is no id, and a journal of any number goes with the next
// write of the queue.
TEST_F(QueueFileTest, AcknowledgementJournalsDropWhatTheyNameAndGoWithTheNextWrite) {
  const MessageQueue written = Sample(3);
  QueueFile::Write(queuePath(), written);
  const std::string base = queuePath().string() + ".acked.";
  std::ofstream(base + "2") << written[0].id() << "\n" << std::string(65, 'x') << "\n" << written[1].id();  // cut
  std::ofstream(base + "9999999999999999999") << "not-an-id-here\n";
  OfflineQueue queue;
  queue.Load(queuePath());
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue[0].id(), written[1].id());
  queue.SaveNow();
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    EXPECT_EQ(entry.path().filename().string().find(".acked."), std::string::npos) << entry.path();
  EXPECT_EQ(savedQueue().size(), 2u);
}

// A child replaces the queue and is killed after its N-th byte reaches the disk (the
// file size limit stops it there), for cuts all through the write: the file then holds
// the old queue whole, or the new one once every byte was written.
TEST_F(QueueFileTest, AWriterKilledAtAnyByteLeavesAWholeQueue) {
  const std::string padding(20000, 'x');
  const MessageQueue next = Sample(40, padding);
  // Written once to learn the full length; the child later writes the same messages, so its byte
  // count matches.
  QueueFile::Write(queuePath(), next);
  const auto length = static_cast<rlim_t>(std::filesystem::file_size(queuePath()));
  std::vector<rlim_t> cuts = {0, 1, 4095, 4096, length - 1, length};
  // The 14 padded ads push the length past 280,000 bytes, so steps of an eighth add eight cuts
  // from 8192 on.
  for (rlim_t cut = 8192; cut < length; cut += length / 8) cuts.push_back(cut);
  for (const rlim_t cut : cuts) {
    SCOPED_TRACE("killed after byte " + std::to_string(cut) + " of " + std::to_string(length));
    // One message against the 40 of `next`: the size read back tells which queue the file holds.
    QueueFile::Write(queuePath(), Sample(1));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit noCore{0, 0}, size{cut, cut};
      // SIGXFSZ dumps core by default, which would leave a core file for each cut.
      setrlimit(RLIMIT_CORE, &noCore);
      setrlimit(RLIMIT_FSIZE, &size);  // a write past it raises SIGXFSZ, which kills
      try {
        QueueFile::Write(queuePath(), next);
      } catch (...) {
        // _exit skips the exit handlers and the stdio buffers that fork copied from the parent.
        // Code 2 keeps a write that threw apart from a finished one and from a kill by signal.
        _exit(2);
      }
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The limit is the number of bytes allowed, so a cut equal to the length lets the write
    // finish, while length - 1 still kills it.
    const bool whole = cut >= length;
    if (whole) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    } else {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the cut missed the write: " << status;
    }
    std::optional<MessageQueue> read;
    ASSERT_NO_THROW(read = QueueFile::Read(queuePath()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), whole ? next.size() : 1u);
  }
}

// A message appended in place leaves the very bytes a whole write of the longer queue
// makes, so every reader of today's files reads it; a file that does not end as the
// writer ends it is left alone for a whole write.
TEST_F(QueueFileTest, AnAppendLeavesWhatAWholeWriteWould) {
  const MessageQueue all = Sample(5);
  for (const std::size_t kept : {0u, 1u, 3u}) {
    SCOPED_TRACE(std::to_string(kept) + " in the file before");
    QueueFile::Write(queuePath(), MessageQueue(all.begin(), all.begin() + kept));
    ASSERT_TRUE(QueueFile::Append(queuePath(), {all.begin() + kept, all.begin() + kept + 1}));
    ASSERT_TRUE(QueueFile::Append(queuePath(), {all.begin() + kept + 1, all.end()}));
    const std::string appended = FileText();
    QueueFile::Write(queuePath(), all);
    EXPECT_EQ(appended, FileText());
  }
  const std::string whole = FileText();
  const std::string others[] = {json::parse(whole).dump(2) + "\n", whole.substr(0, whole.size() - 1), whole + " ",
                                std::string()};
  for (const std::string& other : others) {
    SCOPED_TRACE(other.substr(other.size() > 20 ? other.size() - 20 : 0));
    std::ofstream(queuePath(), std::ios::trunc | std::ios::binary) << other;
    EXPECT_FALSE(QueueFile::Append(queuePath(), {all.front()}));
    EXPECT_EQ(FileText(), other);
  }
  std::filesystem::remove(queuePath());
  EXPECT_FALSE(QueueFile::Append(queuePath(), {all.front()}));
  EXPECT_FALSE(std::filesystem::exists(queuePath()));
}

// A process killed at any byte of an append: the next read finishes it from the record
// kept beside the file (or, killed before the record was whole, finds the queue as it
// was), never a file that does not read.
TEST_F(QueueFileTest, AnAppendKilledAtAnyByteIsFinishedByTheNextRead) {
  // The queue file longer than the record, so that one limit on file size can cut either.
  const MessageQueue before = Sample(60, std::string(1000, 'b'));
  const MessageQueue added = Sample(2, std::string(3000, 'p'));
  QueueFile::Write(queuePath(), before);
  const std::size_t start = std::filesystem::file_size(queuePath());
  ASSERT_TRUE(QueueFile::Append(queuePath(), {added.begin(), added.end()}));
  const std::size_t end = std::filesystem::file_size(queuePath());
  const std::string record = queuePath().string() + ".append";
  // The record is written first (from byte 0 of its own file), then the queue file from
  // a little before its old end.
  ASSERT_GT(start, 2 * (end - start));
  std::vector<rlim_t> cuts = {1, 40, 100, end - start};
  for (rlim_t cut = start - 16; cut < end; cut += (end - start) / 5) cuts.push_back(cut);
  cuts.push_back(end - 1);
  for (const rlim_t cut : cuts) {
    SCOPED_TRACE("killed at byte " + std::to_string(cut));
    QueueFile::Write(queuePath(), before);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit noCore{0, 0}, size{cut, cut};
      setrlimit(RLIMIT_CORE, &noCore);
      setrlimit(RLIMIT_FSIZE, &size);  // a write past it raises SIGXFSZ, which kills
      try {
        QueueFile::Append(queuePath(), {added.begin(), added.end()});
      } catch (...) {
        _exit(2);
      }
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the cut missed the append: " << status;
    std::optional<MessageQueue> read;
    ASSERT_NO_THROW(read = QueueFile::Read(queuePath()));
    ASSERT_TRUE(read);
    // Cut inside the record: the queue file was not touched; past it: finished.
    const bool recordWhole = cut >= start - 16;
    EXPECT_EQ(read->size(), before.size() + (recordWhole ? added.size() : 0));
    EXPECT_EQ(std::filesystem::file_size(record), 0u);  // done with
  }
}

// An important message queued while a whole write of the queue is under way on the
// writer's thread is appended at once, and is in the file that write leaves.
TEST_F(QueueFileTest, AMessageAppendedDuringABackgroundWriteIsInTheFileItLeaves) {
  QueueFile::Write(queuePath(), Sample(30000, std::string(100, 'q')));
  OfflineQueue queue;
  queue.Load(queuePath());
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(queue.Remove(std::string(queue[0].id())));
    queue.SaveSoon();  // starts a whole write on the writer's thread
    queue.Push(std::make_unique<CSAdLog>("during-" + std::to_string(round), "Interstitial", "a", "s", "n", "w", 1));
    queue.WaitForSaves();
    const auto saved = QueueFile::Read(queuePath());
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), queue.size());
    EXPECT_EQ(saved->back().id(), queue[queue.size() - 1].id());
    std::this_thread::sleep_for(std::chrono::milliseconds(550));  // the writer's pace
  }
}

}  // namespace
}  // namespace teltest
