#include "platform/dos/replacing_output.h"

#include <fcntl.h>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/interrupt_cleanup.h"
#include "platform/dos/posix_io.h"
#include "platform/dos/system_calls.h"

namespace dos {
namespace {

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

// ".NAME.PID-N.partial", the name of TemporaryNameFor, or ".NAME.PID-N.tmp", which the web
// pages, the JSON and the report were written under before: the process it names.
bool IsTemporaryName(std::string_view name, pid_t& pid) {
  if (name.size() < 2 || name[0] != '.') return false;
  if (name.ends_with(".partial")) {
    name.remove_suffix(8);
  } else if (name.ends_with(".tmp")) {
    name.remove_suffix(4);
  } else {
    return false;
  }
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot < 2) return false;  // a name before the number
  std::string_view number = name.substr(dot + 1);
  std::size_t dash = number.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == number.size() || dash > 9) return false;
  auto digits = [](std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(number.substr(0, dash)) || !digits(number.substr(dash + 1))) return false;
  long value = 0;
  for (char c : number.substr(0, dash)) value = value * 10 + (c - '0');
  pid = static_cast<pid_t>(value);
  return pid > 0;
}

// Folders cleared by this process: their identity and the path they were reached by, since
// a folder removed and made again (a test's) may get the old inode.
struct SweptFolder {
  dev_t dev;
  ino_t ino;
  std::string path;
};
std::mutex gSweptMutex;
std::vector<SweptFolder> gSwept;

// Removes the temporaries of processes that no longer exist, which only a SIGKILL (or a
// crash) leaves; a live process's, or another user's, stay. A process id taken again since
// keeps its leftover until a later run.
void SweepLeftovers(const std::string& folder) {
  struct stat st {};
  if (Sys().Stat(folder.c_str(), &st) != 0) return;
  {
    std::lock_guard<std::mutex> lock(gSweptMutex);
    for (const SweptFolder& done : gSwept) {
      if (done.dev == st.st_dev && done.ino == st.st_ino && done.path == folder) return;
    }
    gSwept.push_back({st.st_dev, st.st_ino, folder});
  }
  DIR* dir = Sys().OpenDir(folder.c_str());
  if (dir == nullptr) return;
  const pid_t self = ::getpid();
  const uid_t user = ::geteuid();
  while (dirent* entry = Sys().ReadDir(dir)) {
    pid_t pid = 0;
    if (!IsTemporaryName(entry->d_name, pid) || pid == self) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::string path = folder + "/" + entry->d_name;
    struct stat leftover {};
    if (Sys().Lstat(path.c_str(), &leftover) != 0 || !S_ISREG(leftover.st_mode) || leftover.st_uid != user) {
      continue;
    }
    Sys().Unlink(path.c_str());
  }
  Sys().CloseDir(dir);
}

// An unnamed file for text that is copied into the old file at the end: in the old file's
// folder, on the same disk, or in TMPDIR where that folder takes no new file. -1 if neither.
int OpenSpool(const std::string& target) {
  int fd = Sys().Open(FolderOf(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  fd = Sys().Open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // A file system without unnamed files: a named one, unlinked at once.
  std::string name = folder + "/.lorvane-spool-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

// Empties `to` and copies all of `from` into it; `to` is left at its end.
int CopyWhole(int from, int to) {
  if (Sys().Ftruncate(to, 0) != 0 || ::lseek(to, 0, SEEK_SET) != 0) return DosErrorFromErrno(errno);
  constexpr std::size_t kChunk = 1 << 18;
  std::unique_ptr<char[]> buffer(new char[kChunk]);
  for (off_t at = 0;;) {
    ssize_t got = Sys().Pread(from, buffer.get(), kChunk, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return posix_io::ReadError(errno);
    if (got == 0) return kOk;
    if (int err = posix_io::WriteAll(to, buffer.get(), static_cast<std::size_t>(got))) return err;
    at += got;
  }
}

}  // namespace

std::string TemporaryNameFor(std::string_view hostPath, int attempt) {
  std::size_t slash = hostPath.rfind('/');
  std::string_view folder = slash == std::string_view::npos ? "" : hostPath.substr(0, slash + 1);
  std::string_view name = slash == std::string_view::npos ? hostPath : hostPath.substr(slash + 1);
  std::string out(folder);
  out += '.';
  out += name;
  out += '.';
  out += std::to_string(::getpid());
  out += '-';
  out += std::to_string(attempt);
  out += ".partial";
  return out;
}

ReplacingOutput::~ReplacingOutput() { Discard(); }

int ReplacingOutput::Fail(int err) {
  cause_ = err;
  return DosErrorFromErrno(err);
}

void ReplacingOutput::Reset() {
  ReleaseInterruptCleanup(slot_);
  slot_ = -1;
  mode_ = Mode::kNone;
  temporary_.clear();
  target_.clear();
  inPlace_ = -1;
  spool_ = -1;
}

int ReplacingOutput::Open(PathResolver& paths, std::string_view dosPath, Durability durability, int& fd) {
  fd = -1;
  Discard();
  std::string host;
  if (int err = paths.ResolveForCreate(dosPath, host)) {
    cause_ = err == kPathNotFound ? ENOENT : EINVAL;
    return err;
  }
  return OpenResolved(&paths, dosPath, host, durability, fd);
}

int ReplacingOutput::Open(const std::string& hostPath, Durability durability, int& fd) {
  fd = -1;
  Discard();
  return OpenResolved(nullptr, {}, hostPath, durability, fd);
}

int ReplacingOutput::OpenDirect(PathResolver* paths, std::string_view dosPath, const std::string& host,
                                bool created, int& fd) {
  if (paths != nullptr) {
    errno = 0;
    if (int err = paths->OpenForCreate(dosPath, O_WRONLY | O_NONBLOCK | O_NOCTTY, fd)) {
      cause_ = errno != 0 ? errno : EIO;
      return err;
    }
  } else {
    fd = Sys().Open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
      int err = errno;
      cause_ = err;
      return err == ENOENT ? kPathNotFound : DosErrorFromErrno(err);
    }
  }
  struct stat st {};
  if (Sys().Fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
    Sys().Close(fd);
    fd = -1;
    cause_ = EACCES;
    return kAccessDenied;
  }
  // A terminal or another device may then block as a writer expects it to.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (created && S_ISREG(st.st_mode)) {
    mode_ = Mode::kCreated;
    target_ = host;
  }
  return kOk;
}

int ReplacingOutput::OpenResolved(PathResolver* paths, std::string_view dosPath, const std::string& host,
                                  Durability durability, int& fd) {
  struct stat old {};
  bool exists = Sys().Stat(host.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return OpenDirect(paths, dosPath, host, false, fd);
  std::string target = host;
  if (exists) {
    if (S_ISFIFO(old.st_mode) || S_ISSOCK(old.st_mode)) return Fail(EACCES);
    if (!S_ISREG(old.st_mode)) return OpenDirect(paths, dosPath, host, false, fd);
    struct stat link {};
    if (Sys().Lstat(host.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      char* real = ::realpath(host.c_str(), nullptr);
      if (real == nullptr) return OpenDirect(paths, dosPath, host, false, fd);
      target = real;
      std::free(real);
    }
  } else {
    struct stat link {};
    // A dangling link: the rewrite creates its target, and so does the direct open.
    if (Sys().Lstat(host.c_str(), &link) == 0) return OpenDirect(paths, dosPath, host, false, fd);
  }
  SweepLeftovers(FolderOf(target));

  // The old file must take writing by this user, or the rewrite would have failed.
  int inPlace = -1;
  if (exists) {
    inPlace = Sys().Open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (inPlace < 0) return Fail(errno);
  }

  std::size_t slash = target.rfind('/');
  // The one name an older version wrote a list under, the same for every run.
  std::string fixedName = (slash == std::string::npos ? "" : target.substr(0, slash + 1)) + "." +
                          (slash == std::string::npos ? target : target.substr(slash + 1)) + ".partial";
  Sys().Unlink(fixedName.c_str());
  std::string temporary;
  int made = -1;
  // Exclusive: a name planted in a shared folder (a link, a file) is never written through.
  for (int attempt = 0; attempt < 100 && made < 0; ++attempt) {
    temporary = TemporaryNameFor(target, attempt);
    // The name is this process's: whatever stands there (a link planted under it) goes.
    Sys().Unlink(temporary.c_str());
    made = Sys().Open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      exists ? 0600 : 0666);
    if (made < 0 && errno != EEXIST) break;
  }
  if (made >= 0 && exists && !ReplacementKeepsIdentity(inPlace, made, old)) {
    Sys().Close(made);
    Sys().Unlink(temporary.c_str());
    made = -1;
  }
  if (made < 0) {
    if (!exists) return OpenDirect(paths, dosPath, host, true, fd);  // fails as the plain create fails
    durability_ = durability;
    int spool = OpenSpool(target);
    int writer = spool >= 0 ? ::dup(spool) : -1;
    if (writer >= 0) {
      // Written in place, at the end: the old file keeps its inode, names and rights.
      fcntl(writer, F_SETFD, FD_CLOEXEC);
      mode_ = Mode::kCopyBack;
      inPlace_ = inPlace;
      spool_ = spool;
      paths_ = paths;
      fd = writer;
      return kOk;
    }
    if (spool >= 0) Sys().Close(spool);
    // Nowhere to wait: the rewrite in place at once, as a plain create would do it.
    if (Sys().Ftruncate(inPlace, 0) != 0) {
      int err = errno;
      Sys().Close(inPlace);
      return Fail(err);
    }
    fd = inPlace;
    return kOk;
  }
  if (inPlace >= 0) Sys().Close(inPlace);
  paths_ = paths;
  mode_ = Mode::kRename;
  temporary_ = std::move(temporary);
  target_ = std::move(target);
  durability_ = durability;
  slot_ = RegisterInterruptCleanup(temporary_.c_str());
  fd = made;
  return kOk;
}

int ReplacingOutput::CopyBack() {
  int err = CopyWhole(spool_, inPlace_);
  if (err != kOk) cause_ = errno;
  if (err == kOk && durability_ == Durability::kSynced && Sys().Fsync(inPlace_) != 0) err = Fail(errno);
  int closed = posix_io::CloseFd(inPlace_);
  if (err == kOk && closed != kOk) {
    cause_ = errno;
    err = closed;
  }
  Sys().Close(spool_);
  return err;
}

int ReplacingOutput::Commit() {
  int err = kOk;
  if (mode_ == Mode::kRename) {
    if (Sys().Rename(temporary_.c_str(), target_.c_str()) != 0) {
      err = Fail(errno);
      Sys().Unlink(temporary_.c_str());
    } else {
      if (paths_ != nullptr) paths_->NoteCreated(target_);
      if (durability_ == Durability::kSynced) SyncFolder(target_);
    }
  } else if (mode_ == Mode::kCopyBack) {
    err = CopyBack();
  }
  Reset();
  return err;
}

void ReplacingOutput::Discard() {
  switch (mode_) {
    case Mode::kNone:
      break;
    case Mode::kCreated:
      Sys().Unlink(target_.c_str());
      break;
    case Mode::kRename:
      Sys().Unlink(temporary_.c_str());
      break;
    case Mode::kCopyBack:
      Sys().Close(spool_);
      Sys().Close(inPlace_);
      break;
  }
  Reset();
}

}  // namespace dos
