#include "engine/core/data_dir_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/core/data_file.h"

namespace engine {
namespace {

int lockFd = -1;

flock WholeFile(short type) {
  flock l{};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  l.l_start = 0;
  l.l_len = 0;
  return l;
}

std::string Why(int error) {
  return error == ENOSPC || error == EDQUOT ? std::string("the disk is full") : std::strerror(error);
}

}  // namespace

void DataDirLock::Acquire(const std::filesystem::path& dir) {
  Release();
  const std::filesystem::path file = dir / kFileName;
  const std::string where = "the data directory \"" + dir.string() + "\"";
  int fd = -1;
  try {
    fd = DataFile::Open(file, O_RDWR | O_CREAT);  // a link planted here is refused, not written through
  } catch (const DataFileError& e) {
    throw DataDirLockError(where + " cannot be locked: " + e.what());
  }
  flock l = WholeFile(F_WRLCK);
  if (::fcntl(fd, F_SETLK, &l) != 0) {
    const int error = errno;
    flock holder = WholeFile(F_WRLCK);
    const bool known = ::fcntl(fd, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK;
    ::close(fd);
    if (error == EAGAIN || error == EACCES)
      throw DataDirLockError(where + " is in use by another copy of the game" +
                             (known ? " (process " + std::to_string(holder.l_pid) + ")" : std::string()));
    throw DataDirLockError(where + " cannot be locked: " + Why(error));
  }
  // The holder's id, for a person looking; the lock itself is what counts, so a full
  // disk here changes nothing.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
  lockFd = fd;
}

void DataDirLock::Release() {
  if (lockFd < 0) return;
  ::close(lockFd);  // drops the lock
  lockFd = -1;
}

}  // namespace engine
