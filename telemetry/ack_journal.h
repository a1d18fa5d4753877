// The acknowledgements since the queue file's last write, appended as they come: files
// "ImportantMessage.acked.N" beside the queue, one message id a line. A game killed
// between two writes of a long queue leaves the file behind the acknowledgements; the
// journals let the next run drop what the server already has. Each snapshot of the queue
// starts a new journal; once the snapshot is written, the journals before it go.
#pragma once
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace Zembra {

class AckJournal {
 public:
  // The ids in every journal beside `queueFile`; lines that cannot be ids are skipped.
  static std::unordered_set<std::string> ReadAll(const std::filesystem::path& queueFile);

  // Appends go to a journal after the ones there now.
  void Open(const std::filesystem::path& queueFile);
  // Appends the ids (with no sync: a killed process's writes stay in the system's cache).
  // Returns an error text, or empty.
  std::string Append(const std::vector<std::string>& ids);
  // The journal that a snapshot of the queue taken now makes redundant once written;
  // later appends go to the next.
  std::uint64_t StartNext();
  // Removes the journals up to this one.
  void DropUpTo(std::uint64_t generation);

 private:
  std::filesystem::path queueFile_;
  std::uint64_t current_ = 1;
  std::set<std::uint64_t> present_;  // the journals there, found or made
};

}  // namespace Zembra
