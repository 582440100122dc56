/*
 * Single read and write calls are repeated here until the count is met, and errno becomes a DOS
 * error number on the way out. ReadFull is built on ReadSome, which absorbs interrupted calls for
 * it.
 */
#include "platform/dos/posix_io.h"

#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_error.h"
#include "platform/dos/system_calls.h"

namespace dos::posix_io {

int ReadError(int err) {
  if (err == EBADF) return kInvalidHandle;
  if (err == EISDIR) return kAccessDenied;
  return kDiskReadError;
}

int WriteError(int err) {
  // A full disk (ENOSPC) matches neither test and gives kDiskWriteError.
  if (err == EBADF) return kInvalidHandle;
  if (err == EACCES || err == EPERM) return kAccessDenied;
  return kDiskWriteError;
}

int ReadSome(int fd, void* buffer, std::size_t count, std::size_t& got) {
  got = 0;
  for (;;) {
    ssize_t n = Sys().Read(fd, buffer, count);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return kOk;
    }
    if (errno != EINTR) return ReadError(errno);
  }
}

// On failure got still tells how much arrived: 512 bytes asked of a 300-byte file give
// kDiskReadError with got at 300.
int ReadFull(int fd, void* buffer, std::size_t count, std::size_t& got) {
  got = 0;
  auto* p = static_cast<char*>(buffer);
  while (got < count) {
    std::size_t n = 0;
    if (int err = ReadSome(fd, p + got, count - got, n)) return err;
    if (n == 0) return kDiskReadError;
    got += n;
  }
  return kOk;
}

int WriteAll(int fd, const void* buffer, std::size_t count) {
  const auto* p = static_cast<const char*>(buffer);
  while (count > 0) {
    ssize_t n = Sys().Write(fd, p, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return WriteError(errno);
    }
    // No progress and no errno: trying again could loop forever.
    if (n == 0) return kDiskWriteError;
    p += n;
    count -= static_cast<std::size_t>(n);
  }
  return kOk;
}

int CloseFd(int fd) {
  if (Sys().Close(fd) == 0) return kOk;
  // A close that fails reports a delayed write (NFS, quota); EINTR still closed the file.
  if (errno == EINTR) return kOk;
  if (errno == EBADF) return kInvalidHandle;
  return kDiskWriteError;
}

}  // namespace dos::posix_io
