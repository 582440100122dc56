#include "platform/dos/replacing_output.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/system_calls.h"

namespace dos {
namespace {

// The temporary files a signal handler must remove: plain bytes it may read at any moment.
struct PendingSlot {
  volatile sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};
constexpr int kPendingSlots = 16;
PendingSlot pending[kPendingSlots];

int Register(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kPendingSlots; ++i) {
    if (pending[i].used) continue;
    std::memcpy(pending[i].path, path.c_str(), path.size() + 1);
    pending[i].used = 1;
    return i;
  }
  return -1;  // more outputs than slots: only a signal's clean-up misses this one
}

void Unregister(int slot) {
  if (slot >= 0) pending[slot].used = 0;
}

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

void SyncFolder(const std::string& path) {
  int fd = Sys().Open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  Sys().Fsync(fd);
  Sys().Close(fd);
}

// What a descriptor's list of extended-attribute names, or one attribute's value, holds;
// `read` is the call that fills a buffer of a size and says how much it took.
template <class Read>
bool ReadSized(Read read, std::string& out) {
  // Another process may change it between the call that sizes it and the one that reads it.
  for (int attempt = 0; attempt < 4; ++attempt) {
    ssize_t size = read(nullptr, 0);
    if (size < 0) return false;
    out.resize(static_cast<std::size_t>(size));
    if (size == 0) return true;
    ssize_t got = read(out.data(), out.size());
    if (got >= 0) {
      out.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

bool AttributeNames(int fd, std::vector<std::string>& names) {
  std::string list;
  if (!ReadSized([fd](char* buffer, std::size_t size) { return Sys().Flistxattr(fd, buffer, size); },
                 list)) {
    return errno == ENOTSUP;  // a file system without them: none to keep
  }
  for (std::size_t at = 0; at < list.size();) {
    std::size_t end = list.find('\0', at);
    if (end == std::string::npos) end = list.size();
    if (end > at) names.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return true;
}

// Whether the value could be read; a name gone since it was listed reads as absent.
bool AttributeValue(int fd, const std::string& name, std::string& value, bool& present) {
  present = ReadSized(
      [fd, &name](char* buffer, std::size_t size) { return Sys().Fgetxattr(fd, name.c_str(), buffer, size); },
      value);
  return present || errno == ENODATA;
}

// The new file takes the old one's extended attributes, an access ACL among them, and
// drops any it was given that the old one lacks (a folder's default ACL): the rewrite in
// place would have kept them as they were.
bool KeepsAttributes(int old, int made) {
  std::vector<std::string> oldNames, madeNames;
  if (!AttributeNames(old, oldNames) || !AttributeNames(made, madeNames)) return false;
  for (const std::string& name : madeNames) {
    if (std::find(oldNames.begin(), oldNames.end(), name) != oldNames.end()) continue;
    if (Sys().Fremovexattr(made, name.c_str()) != 0 && errno != ENODATA) return false;
  }
  for (const std::string& name : oldNames) {
    // File capabilities grant rights to a program; writing the file drops them, and so
    // does its replacement.
    if (name == "security.capability") continue;
    std::string wanted, held;
    bool present = false, holds = false;
    if (!AttributeValue(old, name, wanted, present)) return false;
    if (!present) continue;
    if (!AttributeValue(made, name, held, holds)) return false;
    if (holds && held == wanted) continue;
    if (Sys().Fsetxattr(made, name.c_str(), wanted.data(), wanted.size(), 0) != 0) return false;
  }
  return true;
}

// Whatever the rename could not keep of the old file makes the rewrite in place the
// faithful one. The mode goes last: setting an ACL rewrites the group bits, which the
// old mode then puts back as they were.
bool ReplacementKeepsIdentity(int oldFd, int fd, const struct stat& old) {
  if (old.st_nlink > 1) return false;
  if (Sys().Fchown(fd, old.st_uid, old.st_gid) != 0) {
    struct stat made {};
    if (Sys().Fstat(fd, &made) != 0 || made.st_uid != old.st_uid) return false;
    if (made.st_gid != old.st_gid && Sys().Fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      return false;
    }
  }
  if (!KeepsAttributes(oldFd, fd)) return false;
  return Sys().Fchmod(fd, old.st_mode & 07777) == 0;
}

int OpenDirect(PathResolver& paths, std::string_view dosPath, int& fd) {
  if (int err = paths.OpenForCreate(dosPath, O_WRONLY | O_NONBLOCK | O_NOCTTY, fd)) return err;
  struct stat st {};
  if (Sys().Fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
    Sys().Close(fd);
    fd = -1;
    return kAccessDenied;
  }
  // A terminal or another device may then block as a writer expects it to.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return kOk;
}

}  // namespace

std::string TemporaryNameFor(std::string_view hostPath) {
  std::size_t slash = hostPath.rfind('/');
  std::string_view folder = slash == std::string_view::npos ? "" : hostPath.substr(0, slash + 1);
  std::string_view name = slash == std::string_view::npos ? hostPath : hostPath.substr(slash + 1);
  std::string out(folder);
  out += '.';
  out += name;
  out += ".partial";
  return out;
}

void RemovePendingTemporaries() {
  for (PendingSlot& slot : pending) {
    if (slot.used) ::unlink(slot.path);
  }
}

// A destructor has no one to tell of a failure; owners that care call Commit themselves.
ReplacingOutput::~ReplacingOutput() { static_cast<void>(Commit()); }

int ReplacingOutput::Open(PathResolver& paths, std::string_view dosPath, Durability durability,
                          int& fd) {
  fd = -1;
  Discard();
  std::string host;
  if (int err = paths.ResolveForCreate(dosPath, host)) return err;

  struct stat old {};
  bool exists = Sys().Stat(host.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return OpenDirect(paths, dosPath, fd);
  std::string target = host;
  if (exists) {
    if (S_ISFIFO(old.st_mode) || S_ISSOCK(old.st_mode)) return kAccessDenied;
    if (!S_ISREG(old.st_mode)) return OpenDirect(paths, dosPath, fd);
    struct stat link {};
    if (Sys().Lstat(host.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      char* real = ::realpath(host.c_str(), nullptr);
      if (real == nullptr) return OpenDirect(paths, dosPath, fd);
      target = real;
      std::free(real);
    }
  } else {
    struct stat link {};
    // A dangling link: the rewrite creates its target, and so does the direct open.
    if (Sys().Lstat(host.c_str(), &link) == 0) return OpenDirect(paths, dosPath, fd);
  }

  // The old file must take writing by this user, or the rewrite would have failed.
  int inPlace = -1;
  if (exists) {
    inPlace = Sys().Open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (inPlace < 0) return DosErrorFromErrno(errno);
  }

  std::string temporary = TemporaryNameFor(target);
  // A leftover of a killed run, or a link planted under the name, goes rather than being
  // written through.
  Sys().Unlink(temporary.c_str());
  int made = Sys().Open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        exists ? 0600 : 0666);
  if (made >= 0 && exists && !ReplacementKeepsIdentity(inPlace, made, old)) {
    Sys().Close(made);
    Sys().Unlink(temporary.c_str());
    made = -1;
  }
  if (made < 0) {
    if (!exists) return OpenDirect(paths, dosPath, fd);  // fails as the plain create fails
    if (Sys().Ftruncate(inPlace, 0) != 0) {
      int err = DosErrorFromErrno(errno);
      Sys().Close(inPlace);
      return err;
    }
    fd = inPlace;
    return kOk;
  }
  if (inPlace >= 0) Sys().Close(inPlace);
  paths_ = &paths;
  temporary_ = std::move(temporary);
  target_ = std::move(target);
  durability_ = durability;
  replacesOld_ = exists;
  slot_ = Register(temporary_);
  fd = made;
  return kOk;
}

int ReplacingOutput::Commit() {
  if (temporary_.empty()) return kOk;
  int err = kOk;
  if (Sys().Rename(temporary_.c_str(), target_.c_str()) != 0) {
    err = DosErrorFromErrno(errno);
    Sys().Unlink(temporary_.c_str());
  } else {
    paths_->NoteCreated(target_);
    if (durability_ == Durability::kSynced) SyncFolder(target_);
  }
  Unregister(slot_);
  slot_ = -1;
  temporary_.clear();
  target_.clear();
  return err;
}

void ReplacingOutput::Discard() {
  if (temporary_.empty()) return;
  Sys().Unlink(temporary_.c_str());
  Unregister(slot_);
  slot_ = -1;
  temporary_.clear();
  target_.clear();
}

}  // namespace dos
