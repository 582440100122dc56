#include "platform/dos/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_error.h"
#include "platform/dos/system_calls.h"

namespace dos {
namespace {

std::string LockFileBeside(const std::string& hostSettings) {
  std::size_t slash = hostSettings.rfind('/');
  std::string folder = slash == std::string::npos ? "" : hostSettings.substr(0, slash + 1);
  return folder + std::string(kLockFileName);
}

// The lock file, made if need be; -1 when it cannot be opened as a plain file of its own.
int OpenLockFile(const std::string& path) {
  // Not through a link: a name planted there must not make the program create or hold
  // another file.
  int fd = Sys().Open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (Sys().Fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Sys().Close(fd);
    return -1;
  }
  // Made by another tool (flock(1) creates it 0644): no one else may open it to hold it.
  if ((st.st_mode & 0077) != 0 && st.st_uid == ::geteuid()) Sys().Fchmod(fd, st.st_mode & 0700);
  return fd;
}

}  // namespace

FolderLock::~FolderLock() { Release(); }

void FolderLock::Release() {
  if (fd_ >= 0) Sys().Close(fd_);
  fd_ = -1;
}

int FolderLock::TryLock(PathResolver& paths, std::string_view settingsPath) {
  if (fd_ >= 0) return kOk;
  std::string host;
  int found = paths.ResolveExisting(settingsPath, host);
  if (found != kOk && paths.ResolveForCreate(settingsPath, host) != kOk) return found;
  int fd = OpenLockFile(LockFileBeside(host));
  if (fd < 0) {
    if (found != kOk) return found;  // neither the lock file nor SETUP.CFG: nothing to hold
    fd = Sys().Open(host.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0) return DosErrorFromErrno(errno);
  }
  if (Sys().Flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    Sys().Close(fd);
    return kHeldElsewhere;
  }
  fd_ = fd;
  return kOk;
}

}  // namespace dos
