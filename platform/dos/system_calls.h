#pragma once
// The system calls of the file layer, behind one interface so that a test can make any of
// them fail with any errno. Each returns what the call of the same name returns and sets
// errno as it does.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace dos {

class SystemCalls {
 public:
  virtual ~SystemCalls() = default;
  virtual int Open(const char* path, int flags, mode_t mode);
  virtual ssize_t Read(int fd, void* buffer, std::size_t count);
  virtual ssize_t Pread(int fd, void* buffer, std::size_t count, off_t offset);
  virtual ssize_t Write(int fd, const void* buffer, std::size_t count);
  virtual int Close(int fd);
  virtual int Fstat(int fd, struct stat* st);
  virtual int Stat(const char* path, struct stat* st);
  virtual int Lstat(const char* path, struct stat* st);
  virtual int Rename(const char* from, const char* to);
  virtual int Unlink(const char* path);
  virtual int Fsync(int fd);
  virtual int Ftruncate(int fd, off_t length);
  virtual int Fchown(int fd, uid_t owner, gid_t group);
  virtual int Fchmod(int fd, mode_t mode);
  virtual int Flock(int fd, int operation);
  virtual ssize_t Flistxattr(int fd, char* names, std::size_t size);
  virtual ssize_t Fgetxattr(int fd, const char* name, void* value, std::size_t size);
  virtual int Fsetxattr(int fd, const char* name, const void* value, std::size_t size, int flags);
  virtual int Fremovexattr(int fd, const char* name);
  virtual DIR* OpenDir(const char* path);
  virtual dirent* ReadDir(DIR* dir);  // nullptr at the end (errno untouched) or on failure
  virtual int CloseDir(DIR* dir);
};

// The calls in use: the real ones unless a test has set others.
SystemCalls& Sys();

// Puts calls in place of the current ones for the scope's life (tests).
class SystemCallsScope {
 public:
  explicit SystemCallsScope(SystemCalls& calls);
  ~SystemCallsScope();
  SystemCallsScope(const SystemCallsScope&) = delete;
  SystemCallsScope& operator=(const SystemCallsScope&) = delete;

 private:
  SystemCalls* previous_;
};

}  // namespace dos
