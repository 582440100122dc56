/*
 * Passes each call straight to the C library with its arguments, result and errno unchanged, and
 * holds the pointer that decides which object answers. Callers go through Sys(), so an object that
 * overrides one method changes that call alone and inherits the real ones for the rest. The
 * pointer is a plain global with no lock, so it must not be swapped while another thread may be
 * calling Sys().
 */
#include "platform/dos/system_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>

namespace dos {
namespace {
SystemCalls realCalls;
SystemCalls* current = &realCalls;
}  // namespace

// mode counts only when flags can create a file, and the umask still applies to it.
int SystemCalls::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t SystemCalls::Read(int fd, void* buffer, std::size_t count) { return ::read(fd, buffer, count); }
ssize_t SystemCalls::Pread(int fd, void* buffer, std::size_t count, off_t offset) {
  return ::pread(fd, buffer, count, offset);
}
ssize_t SystemCalls::Write(int fd, const void* buffer, std::size_t count) {
  return ::write(fd, buffer, count);
}
int SystemCalls::Close(int fd) { return ::close(fd); }
int SystemCalls::Fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
int SystemCalls::Stat(const char* path, struct stat* st) { return ::stat(path, st); }
int SystemCalls::Lstat(const char* path, struct stat* st) { return ::lstat(path, st); }
int SystemCalls::Rename(const char* from, const char* to) { return std::rename(from, to); }
int SystemCalls::Unlink(const char* path) { return ::unlink(path); }
int SystemCalls::Fsync(int fd) { return ::fsync(fd); }
int SystemCalls::Ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int SystemCalls::Fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
int SystemCalls::Fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int SystemCalls::Flock(int fd, int operation) { return ::flock(fd, operation); }
ssize_t SystemCalls::Flistxattr(int fd, char* names, std::size_t size) {
  return ::flistxattr(fd, names, size);
}
ssize_t SystemCalls::Fgetxattr(int fd, const char* name, void* value, std::size_t size) {
  return ::fgetxattr(fd, name, value, size);
}
int SystemCalls::Fsetxattr(int fd, const char* name, const void* value, std::size_t size, int flags) {
  return ::fsetxattr(fd, name, value, size, flags);
}
int SystemCalls::Fremovexattr(int fd, const char* name) { return ::fremovexattr(fd, name); }
DIR* SystemCalls::OpenDir(const char* path) { return ::opendir(path); }
dirent* SystemCalls::ReadDir(DIR* dir) { return ::readdir(dir); }
int SystemCalls::CloseDir(DIR* dir) { return ::closedir(dir); }

SystemCalls& Sys() { return *current; }

// The old pointer is saved before the body overwrites it, so scopes nest: with A then B, the end
// of B brings A back. They must end in reverse order, and calls must outlive its scope, since only
// its address is kept.
SystemCallsScope::SystemCallsScope(SystemCalls& calls) : previous_(current) { current = &calls; }
SystemCallsScope::~SystemCallsScope() { current = previous_; }

}  // namespace dos
