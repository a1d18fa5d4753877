// Opening files in the data folder so that they cannot be turned against the player: a
// symbolic link planted there is never followed (the file named is opened, or nothing),
// what is not a regular file (a folder, a FIFO, a device) is refused without blocking,
// and a file made here is readable and writable by the player alone.
#pragma once
#include <filesystem>
#include <stdexcept>

namespace engine {

class DataFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DataFile {
  // Opens `file` with `flags` (O_RDONLY, O_WRONLY | O_CREAT | O_APPEND, ...; O_NOFOLLOW,
  // O_CLOEXEC and, while opening, O_NONBLOCK are added) and mode 0600 for a new file.
  // Returns the descriptor, blocking as usual; throws DataFileError naming the file and
  // the fault. With O_CREAT | O_EXCL an existing file (or link) is an error too.
  static int Open(const std::filesystem::path& file, int flags);
  // The same, but nothing (-1) when the file does not exist.
  static int OpenIfExists(const std::filesystem::path& file, int flags);
};

}  // namespace engine
