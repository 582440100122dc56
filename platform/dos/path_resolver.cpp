#include "platform/dos/path_resolver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/folder_scan.h"
#include "platform/dos/recently_used.h"
#include "platform/dos/system_calls.h"

namespace dos {
namespace {

// "" stands for the current directory.
std::string JoinName(std::string_view dir, std::string_view name) {
  std::string out;
  out.reserve(dir.size() + 1 + name.size());
  out.append(dir);
  if (!out.empty() && out.back() != '/') out += '/';
  out.append(name);
  return out;
}

struct ParsedPath {
  std::string base;                     // "" = current directory, else a host directory
  std::vector<std::string_view> parts;  // without ".", "" and the ".." that cancel out
};

}  // namespace

// The caches drop what was used longest ago. The area walk visits each area's folder for a
// while and never again, and comes back to their common parents for every area, so the
// parents stay: a run reads each folder once however many areas there are.
struct PathResolver::Impl {
  EnvLookup env;
  ResolverLimits limits;
  std::size_t folderReads = 0;
  RecentlyUsed<std::string> prefixes;  // lexical host dir -> actual dir
  RecentlyUsed<FolderScan> scans;      // actual dir -> its entries
  std::size_t scannedBytes = 0;

  int Parse(std::string_view dosPath, ParsedPath& out) const;
  std::string Lexical(const ParsedPath& p, std::size_t count) const;
  int ResolveDir(const ParsedPath& p, std::size_t count, std::string& dir);
  // The cached scan of dir, read now (readNow set) when there is none; nullptr with err.
  // The pointer holds until the next call that scans.
  FolderScan* Scan(const std::string& dir, int& err, bool& readNow);
  // After a name was not found in dir's cached scan: reads dir again if it changed since the
  // scan; nullptr when it did not (the answer stands).
  FolderScan* Rescan(const std::string& dir);
  void KeepScan(const std::string& dir, FolderScan scan);
  void RememberPrefix(const std::string& lexical, const std::string& actual);

  // Finds the entry that dosPath names, asking probe (0 or an errno) at each candidate
  // host path. Returns 0 with host = the entry probe accepted; 2 with host = the name
  // as written in the resolved directory; or another DOS error.
  template <class Probe>
  int Locate(std::string_view dosPath, std::string& host, Probe probe);
};

int PathResolver::Impl::Parse(std::string_view dosPath, ParsedPath& out) const {
  if (dosPath.empty()) return kFileNotFound;
  DosPathParts split = SplitDosPath(dosPath);
  if (split.drive != 0) {
    std::string name = "LORVANE_DRIVE_";
    name += split.drive;
    std::optional<std::string> root = env ? env(name) : std::nullopt;
    if (!root || root->empty()) return kPathNotFound;
    out.base = *root;
    while (out.base.size() > 1 && out.base.back() == '/') out.base.pop_back();
  } else if (split.rooted) {
    out.base = "/";
  }
  out.parts = std::move(split.parts);
  return kOk;
}

std::string PathResolver::Impl::Lexical(const ParsedPath& p, std::size_t count) const {
  std::string out = p.base;
  for (std::size_t k = 0; k < count; ++k) out = JoinName(out, p.parts[k]);
  return out;
}

void PathResolver::Impl::RememberPrefix(const std::string& lexical, const std::string& actual) {
  prefixes.Put(lexical, actual);
  while (prefixes.size() > limits.resolvedFolders) prefixes.DropOldest();
}

void PathResolver::Impl::KeepScan(const std::string& dir, FolderScan scan) {
  if (FolderScan* old = scans.Find(dir)) scannedBytes -= old->Footprint();
  scannedBytes += scan.Footprint();
  scans.Put(dir, std::move(scan));
  while (scans.size() > 1 &&
         (scans.size() > limits.scannedFolders || scannedBytes > limits.scannedBytes)) {
    scannedBytes -= scans.Oldest().Footprint();
    scans.DropOldest();
  }
}

FolderScan* PathResolver::Impl::Scan(const std::string& dir, int& err, bool& readNow) {
  readNow = false;
  if (FolderScan* known = scans.Find(dir)) return known;
  FolderScan scan;
  ++folderReads;
  if (int e = scan.Read(dir)) {
    err = e;
    return nullptr;
  }
  readNow = true;
  KeepScan(dir, std::move(scan));
  return scans.Find(dir);
}

FolderScan* PathResolver::Impl::Rescan(const std::string& dir) {
  FolderScan* known = scans.Find(dir);
  if (known == nullptr || known->Unchanged(dir)) return nullptr;
  FolderScan scan;
  ++folderReads;
  if (scan.Read(dir) != 0) {
    // Gone or unreadable now: forget it, and let the answer from the old scan stand.
    scannedBytes -= known->Footprint();
    scans.Erase(dir);
    return nullptr;
  }
  KeepScan(dir, std::move(scan));
  return scans.Find(dir);
}

int PathResolver::Impl::ResolveDir(const ParsedPath& p, std::size_t count, std::string& dir) {
  if (count == 0) {
    dir = p.base;
    return kOk;
  }
  std::string lexical = Lexical(p, count);
  if (std::string* known = prefixes.Find(lexical)) {
    dir = *known;
    return kOk;
  }
  std::string parent;
  if (int err = ResolveDir(p, count - 1, parent)) return err;
  std::string_view part = p.parts[count - 1];
  std::string candidate = JoinName(parent, part);
  struct stat st {};
  if (Sys().Stat(candidate.c_str(), &st) != 0) {
    int err = errno;
    if (err == ENOTDIR || (err == ENOENT && part == "..")) return kPathNotFound;
    if (err != ENOENT) return DosErrorFromErrno(err);
    int scanErr = 0;
    bool readNow = false;
    FolderScan* names = Scan(parent, scanErr, readNow);
    if (names == nullptr) {
      return (scanErr == ENOENT || scanErr == ENOTDIR) ? kPathNotFound
                                                        : DosErrorFromErrno(scanErr);
    }
    FolderScan::Match match = names->Find(part);
    if (match.name.empty() && !readNow) {
      if (FolderScan* fresh = Rescan(parent)) match = fresh->Find(part);
    }
    if (match.name.empty()) return kPathNotFound;
    candidate = JoinName(parent, match.name);
    if (Sys().Stat(candidate.c_str(), &st) != 0) return kPathNotFound;
  }
  if (!S_ISDIR(st.st_mode)) return kPathNotFound;
  dir = candidate;
  RememberPrefix(lexical, dir);
  return kOk;
}

template <class Probe>
int PathResolver::Impl::Locate(std::string_view dosPath, std::string& host, Probe probe) {
  ParsedPath p;
  if (int err = Parse(dosPath, p)) return err;
  if (p.parts.empty()) {  // a root or the current directory itself
    host = p.base.empty() ? "." : p.base;
    int e = probe(host);
    if (e == 0) return kOk;
    return (e == ENOENT || e == ENOTDIR) ? kPathNotFound : DosErrorFromErrno(e);
  }
  std::string_view name = p.parts.back();
  std::size_t dirCount = p.parts.size() - 1;
  std::string lexicalDir = Lexical(p, dirCount);
  std::string dir;
  const std::string* known = prefixes.Find(lexicalDir);
  bool dirKnown = known != nullptr;
  dir = dirKnown ? *known : lexicalDir;

  if (dirKnown) {
    // In a directory already scanned, a lone case-insensitive match other than the name as
    // written means the exact name is absent: skip the probe that would fail.
    if (const FolderScan* scan = scans.Find(dir)) {
      FolderScan::Match match = scan->Find(name);
      if (!match.name.empty() && !match.several && !match.exact) {
        host = JoinName(dir, match.name);
        if (probe(host) == 0) return kOk;
      }
    }
  }
  host = JoinName(dir, name);
  int e = probe(host);
  if (e == 0) {
    if (!dirKnown && dirCount > 0) RememberPrefix(lexicalDir, lexicalDir);
    return kOk;
  }
  if (e != ENOENT && e != ENOTDIR) return DosErrorFromErrno(e);

  if (!dirKnown) {
    if (int err = ResolveDir(p, dirCount, dir)) return err;
    if (dir != lexicalDir) {
      host = JoinName(dir, name);
      e = probe(host);
      if (e == 0) return kOk;
      if (e != ENOENT && e != ENOTDIR) return DosErrorFromErrno(e);
    }
  }
  if (e == ENOTDIR) return kPathNotFound;

  int scanErr = 0;
  bool readNow = false;
  const FolderScan* names = Scan(dir, scanErr, readNow);
  if (names == nullptr) {
    return (scanErr == ENOENT || scanErr == ENOTDIR) ? kPathNotFound : DosErrorFromErrno(scanErr);
  }
  for (bool again = !readNow;; again = false) {
    FolderScan::Match match = names->Find(name);
    if (!match.name.empty() && match.name != name) {
      host = JoinName(dir, match.name);
      e = probe(host);
      if (e == 0) return kOk;
      if (e != ENOENT) return DosErrorFromErrno(e);
    }
    // Not there by the cached scan: a folder changed since may hold it now.
    if (!again) break;
    names = Rescan(dir);
    if (names == nullptr) break;
  }
  host = JoinName(dir, name);
  return kFileNotFound;
}

PathResolver::PathResolver(EnvLookup env, ResolverLimits limits)
    : impl_(std::make_unique<Impl>()) {
  impl_->env = std::move(env);
  impl_->limits = limits;
}

PathResolver::~PathResolver() = default;

namespace {
int StatProbe(const std::string& path) {
  struct stat st {};
  return Sys().Stat(path.c_str(), &st) == 0 ? 0 : errno;
}
}  // namespace

int PathResolver::ResolveExisting(std::string_view dosPath, std::string& hostPath) {
  return impl_->Locate(dosPath, hostPath, StatProbe);
}

int PathResolver::ResolveExisting(std::string_view dosPath, std::string& hostPath,
                                  FileStatus& status) {
  return impl_->Locate(dosPath, hostPath, [&](const std::string& path) {
    struct stat st {};
    if (Sys().Stat(path.c_str(), &st) != 0) return errno;
    status.isDirectory = S_ISDIR(st.st_mode);
    status.isRegular = S_ISREG(st.st_mode);
    status.size = static_cast<std::uint64_t>(st.st_size);
    status.modified = st.st_mtime;
    return 0;
  });
}

int PathResolver::ResolveForCreate(std::string_view dosPath, std::string& hostPath) {
  int err = impl_->Locate(dosPath, hostPath, StatProbe);
  return err == kFileNotFound ? kOk : err;
}

void PathResolver::NoteCreated(const std::string& hostPath) {
  std::size_t slash = hostPath.rfind('/');
  std::string dir;
  std::string name;
  if (slash == std::string::npos) {
    name = hostPath;
  } else {
    dir = slash == 0 ? std::string("/") : hostPath.substr(0, slash);
    name = hostPath.substr(slash + 1);
  }
  FolderScan* scan = impl_->scans.Find(dir);
  if (scan == nullptr) return;
  impl_->scannedBytes -= scan->Footprint();
  scan->Add(dir, name, true);
  impl_->scannedBytes += scan->Footprint();
}

int PathResolver::ListRegularFiles(std::string_view dosDir, std::string& hostDir,
                                   std::vector<std::string>& names) {
  names.clear();
  ParsedPath p;
  if (int err = impl_->Parse(dosDir, p)) return err == kFileNotFound ? kPathNotFound : err;
  if (int err = impl_->ResolveDir(p, p.parts.size(), hostDir)) return err;
  int scanErr = 0;
  bool readNow = false;
  FolderScan* scan = impl_->Scan(hostDir, scanErr, readNow);
  if (scan == nullptr) {
    return (scanErr == ENOENT || scanErr == ENOTDIR) ? kPathNotFound : DosErrorFromErrno(scanErr);
  }
  names = scan->RegularFiles(hostDir);
  if (hostDir.empty()) hostDir = ".";
  return kOk;
}

std::string PathResolver::ExplainPathNotFound(std::string_view dosPath) {
  if (const char drive = SplitDosPath(dosPath).drive; drive != 0) {
    std::string name = "LORVANE_DRIVE_";
    name += drive;
    std::optional<std::string> root = impl_->env ? impl_->env(name) : std::nullopt;
    if (!root || root->empty()) {
      return std::string("drive ") + drive + ": is not mapped (set " + name + ")";
    }
  }
  ParsedPath p;
  if (impl_->Parse(dosPath, p) != kOk) return {};
  struct stat st {};
  if (!p.base.empty()) {
    if (Sys().Stat(p.base.c_str(), &st) != 0) return "the folder " + p.base + " does not exist";
    if (!S_ISDIR(st.st_mode)) return p.base + " is not a folder";
  }
  // Every part but the last names a folder; the first that cannot be had is the answer.
  std::string dir = p.base;
  for (std::size_t count = 1; count < p.parts.size(); ++count) {
    std::string next;
    if (impl_->ResolveDir(p, count, next) == kOk) {
      dir = std::move(next);
      continue;
    }
    const std::string candidate = JoinName(dir, p.parts[count - 1]);
    if (Sys().Stat(candidate.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return candidate + " is not a folder";
    return "the folder " + candidate + " does not exist";
  }
  return {};
}

ResolverCacheUse PathResolver::CacheUse() const {
  ResolverCacheUse use;
  use.folderReads = impl_->folderReads;
  use.scannedFolders = impl_->scans.size();
  use.scannedBytes = impl_->scannedBytes;
  use.resolvedFolders = impl_->prefixes.size();
  return use;
}

int PathResolver::OpenExisting(std::string_view dosPath, int flags, int& fd) {
  fd = -1;
  std::string host;
  return impl_->Locate(dosPath, host, [&](const std::string& path) {
    int opened = Sys().Open(path.c_str(), flags | O_CLOEXEC, 0);
    if (opened < 0) return errno;
    fd = opened;
    return 0;
  });
}

int PathResolver::OpenForCreate(std::string_view dosPath, int flags, int& fd) {
  fd = -1;
  std::string host;
  int err = impl_->Locate(dosPath, host, [&](const std::string& path) {
    // O_TRUNC is ignored for devices, so /dev/full opens like a file.
    int opened = Sys().Open(path.c_str(), flags | O_TRUNC | O_CLOEXEC, 0);
    if (opened < 0) return errno;
    fd = opened;
    return 0;
  });
  if (err != kFileNotFound) return err;
  fd = Sys().Open(host.c_str(), flags | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno == ENOENT ? kPathNotFound : DosErrorFromErrno(errno);
  NoteCreated(host);
  return kOk;
}

}  // namespace dos
