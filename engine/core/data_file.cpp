/*
 * Both entry points share one routine that opens the file first and then inspects the descriptor,
 * so what is checked is the very file that was opened.
 */
#include "engine/core/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace engine {

namespace {
int OpenChecked(const std::filesystem::path& file, int flags, bool missingIsError) {
  // Without O_NONBLOCK, opening a FIFO with no peer would hang before the type check could run.
  const int fd = ::open(file.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT && !missingIsError) return -1;
    if (error == ELOOP) throw DataFileError(file.string() + ": is a symbolic link; refused");
    // ENXIO is what a non-blocking open for writing gives on a FIFO that has no reader.
    if (error == ENXIO) throw DataFileError(file.string() + ": is not a regular file; refused");
    throw DataFileError(file.string() + ": cannot be opened: " + std::strerror(error));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    throw DataFileError(file.string() + ": is not a regular file; refused");
  }
  // Blocking mode is restored unless the caller asked for O_NONBLOCK.
  if (!(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}
}  // namespace

int DataFile::Open(const std::filesystem::path& file, int flags) { return OpenChecked(file, flags, true); }

int DataFile::OpenIfExists(const std::filesystem::path& file, int flags) { return OpenChecked(file, flags, false); }

}  // namespace engine
