#include "platform/dos/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "platform/dos/dos_error.h"
#include "platform/dos/system_calls.h"

namespace dos {

FolderLock::~FolderLock() {
  if (fd_ >= 0) Sys().Close(fd_);
}

int FolderLock::TryLock(PathResolver& paths, std::string_view dosPath) {
  if (fd_ >= 0) return kOk;
  int fd = -1;
  if (int err = paths.OpenExisting(dosPath, O_RDONLY | O_NONBLOCK | O_NOCTTY, fd)) return err;
  if (Sys().Flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    if (err == EWOULDBLOCK) {
      Sys().Close(fd);
      return kHeldElsewhere;
    }
  }
  fd_ = fd;
  return kOk;
}

}  // namespace dos
