/*
 * Keeps acknowledged message ids in numbered text files beside the queue file and reads them back.
 * Open chooses the number to write, Append adds ids to that file, StartNext moves later appends to
 * the next number, and DropUpTo deletes the older files. DropUpTo must wait until the snapshot
 * that went with StartNext is written; earlier, a kill would lose acknowledgements the queue file
 * does not yet reflect. The members have no lock of their own.
 */
#include "telemetry/ack_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/data_file.h"
#include "telemetry/queue_file.h"

namespace Zembra {

namespace {
constexpr const char* kSuffix = ".acked.";
// More than a queue at its bound can hold: the rest of a journal this long is not read
// (those messages are only sent again, and stored once).
constexpr std::size_t kMaxIds = 1000000;

std::filesystem::path JournalPath(const std::filesystem::path& queueFile, std::uint64_t n) {
  return queueFile.string() + kSuffix + std::to_string(n);
}

// The generations of the journals beside `queueFile`.
std::vector<std::uint64_t> Generations(const std::filesystem::path& queueFile) {
  std::vector<std::uint64_t> found;
  const std::string prefix = queueFile.filename().string() + kSuffix;
  std::error_code ec;
  // A bare file name has an empty parent path, which cannot be listed, so the current directory is
  // named instead.
  const std::filesystem::path dir = queueFile.has_parent_path() ? queueFile.parent_path() : ".";
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    // At most 19 digits are accepted: even nineteen nines fit in 64 bits, so stoull below cannot
    // overflow.
    if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size() || name.size() > prefix.size() + 19) continue;
    const std::string digits = name.substr(prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    found.push_back(std::stoull(digits));
  }
  return found;
}
}  // namespace

std::unordered_set<std::string> AckJournal::ReadAll(const std::filesystem::path& queueFile) {
  std::unordered_set<std::string> ids;
  for (const std::uint64_t n : Generations(queueFile)) {
    int fd = -1;
    try {
      fd = engine::DataFile::OpenIfExists(JournalPath(queueFile, n), O_RDONLY);
    } catch (const engine::DataFileError&) {
      continue;  // a link or something else planted there: not ours
    }
    if (fd < 0) continue;
    // Kept outside the read loop, so an id split between two chunks is joined again.
    std::string line;
    char chunk[65536];
    for (;;) {
      const ssize_t got = ::read(fd, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0 || ids.size() >= kMaxIds) break;
      for (ssize_t i = 0; i < got; ++i) {
        if (chunk[i] != '\n') {
          // An overlong line grows to one character past the limit and stops, which marks it for
          // skipping without storing the rest. With a limit of 4, "abcdef" is held as "abcde" and
          // rejected at its newline.
          if (line.size() <= QueueFile::kMaxIdLength) line += chunk[i];
          continue;
        }
        if (!line.empty() && line.size() <= QueueFile::kMaxIdLength) ids.insert(line);
        line.clear();
        if (ids.size() >= kMaxIds) break;
      }
    }
    ::close(fd);  // a last line without its newline was cut by a kill: not an id
  }
  return ids;
}

void AckJournal::Open(const std::filesystem::path& queueFile) {
  queueFile_ = queueFile;
  const std::vector<std::uint64_t> found = Generations(queueFile);
  present_ = std::set<std::uint64_t>(found.begin(), found.end());
  // With journals 2 and 5 present, appends go to 6. An old journal is never continued, because its
  // last line may be cut and the first new id would be glued to it.
  current_ = present_.empty() ? 1 : *present_.rbegin() + 1;
}

std::string AckJournal::Append(const std::vector<std::string>& ids) {
  if (ids.empty() || queueFile_.empty()) return {};
  std::string text;
  for (const std::string& id : ids) text += id + '\n';
  const std::filesystem::path file = JournalPath(queueFile_, current_);
  // Noted before the open, so that DropUpTo also removes a journal whose write failed halfway.
  present_.insert(current_);
  try {
    const int fd = engine::DataFile::Open(file, O_WRONLY | O_CREAT | O_APPEND);
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // Saved first, since close may change errno.
        const int error = errno;
        ::close(fd);
        return file.string() + ": cannot be written: " + std::strerror(error);
      }
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
  } catch (const engine::DataFileError& e) {
    return e.what();
  }
  return {};
}

// Returns the old number: from 6 it gives 6, and later appends go to 7. No file is made until an
// Append has ids.
std::uint64_t AckJournal::StartNext() { return current_++; }

void AckJournal::DropUpTo(std::uint64_t generation) {
  if (queueFile_.empty()) return;
  // The set is ordered, so the loop stops at the first newer journal: from 2, 5 and 6, generation
  // 5 leaves only 6.
  while (!present_.empty() && *present_.begin() <= generation) {
    ::unlink(JournalPath(queueFile_, *present_.begin()).c_str());
    present_.erase(present_.begin());
  }
}

}  // namespace Zembra
