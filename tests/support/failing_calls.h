#pragma once
// System calls of which one kind fails with a chosen errno, for a path that ends in a given
// text (or for every descriptor, for the calls that take one). Every other call is real.
#include <cerrno>
#include <string>
#include <string_view>

#include "platform/dos/system_calls.h"

namespace testing_support {

enum class Call { kOpen, kWrite, kClose, kFsync, kRename, kFtruncate, kFchown, kFchmod, kFlock, kFsetxattr };

inline const char* CallName(Call call) {
  switch (call) {
    case Call::kOpen: return "open";
    case Call::kWrite: return "write";
    case Call::kClose: return "close";
    case Call::kFsync: return "fsync";
    case Call::kRename: return "rename";
    case Call::kFtruncate: return "ftruncate";
    case Call::kFchown: return "fchown";
    case Call::kFchmod: return "fchmod";
    case Call::kFlock: return "flock";
    case Call::kFsetxattr: return "fsetxattr";
  }
  return "?";
}

class FailingCalls final : public dos::SystemCalls {
 public:
  // pathEnd narrows open and rename (by the destination's name) to matching paths.
  FailingCalls(Call call, int error, std::string pathEnd = "")
      : call_(call), error_(error), pathEnd_(std::move(pathEnd)) {}

  int Open(const char* path, int flags, mode_t mode) override {
    if (Fails(Call::kOpen, path)) return Fail();
    return SystemCalls::Open(path, flags, mode);
  }
  ssize_t Write(int fd, const void* buffer, std::size_t count) override {
    if (Fails(Call::kWrite, nullptr)) return Fail();
    return SystemCalls::Write(fd, buffer, count);
  }
  int Close(int fd) override {
    // The descriptor is closed all the same, as a close reporting a delayed error does.
    int result = SystemCalls::Close(fd);
    if (Fails(Call::kClose, nullptr)) return Fail();
    return result;
  }
  int Fsync(int fd) override {
    if (Fails(Call::kFsync, nullptr)) return Fail();
    return SystemCalls::Fsync(fd);
  }
  int Rename(const char* from, const char* to) override {
    if (Fails(Call::kRename, to)) return Fail();
    return SystemCalls::Rename(from, to);
  }
  int Ftruncate(int fd, off_t length) override {
    if (Fails(Call::kFtruncate, nullptr)) return Fail();
    return SystemCalls::Ftruncate(fd, length);
  }

  int Fchown(int fd, uid_t owner, gid_t group) override {
    if (Fails(Call::kFchown, nullptr)) return Fail();
    return SystemCalls::Fchown(fd, owner, group);
  }
  int Fchmod(int fd, mode_t mode) override {
    if (Fails(Call::kFchmod, nullptr)) return Fail();
    return SystemCalls::Fchmod(fd, mode);
  }
  int Flock(int fd, int operation) override {
    if (Fails(Call::kFlock, nullptr)) return Fail();
    return SystemCalls::Flock(fd, operation);
  }

  int Fsetxattr(int fd, const char* name, const void* value, std::size_t size, int flags) override {
    if (Fails(Call::kFsetxattr, nullptr)) return Fail();
    return SystemCalls::Fsetxattr(fd, name, value, size, flags);
  }

  int failures() const { return failures_; }

 private:
  bool Fails(Call call, const char* path) const {
    if (call != call_) return false;
    if (path == nullptr || pathEnd_.empty()) return true;
    std::string_view p(path);
    return p.size() >= pathEnd_.size() && p.substr(p.size() - pathEnd_.size()) == pathEnd_;
  }
  int Fail() {
    ++failures_;
    errno = error_;
    return -1;
  }

  Call call_;
  int error_;
  std::string pathEnd_;
  int failures_ = 0;
};

}  // namespace testing_support
