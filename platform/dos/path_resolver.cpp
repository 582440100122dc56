#include "platform/dos/path_resolver.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dos/dos_error.h"

namespace dos {
namespace {

// Bounds that keep the caches from growing with the number of areas walked.
constexpr std::size_t kMaxScannedDirs = 32;
constexpr std::size_t kMaxPrefixes = 4096;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Fold(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = FoldAscii(c);
  return out;
}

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

struct FoldedEntry {
  std::string smallest;  // byte-wise smallest of the entries with this folded name
  bool several = false;
};
using FoldedNames = std::unordered_map<std::string, FoldedEntry>;

void AddEntry(FoldedNames& names, std::string_view name) {
  auto [it, added] = names.try_emplace(Fold(name), FoldedEntry{std::string(name), false});
  if (added || it->second.smallest == name) return;
  it->second.several = true;
  if (name < it->second.smallest) it->second.smallest = name;
}

}  // namespace

struct PathResolver::Impl {
  EnvLookup env;
  std::unordered_map<std::string, std::string> prefixes;  // lexical host dir -> actual dir
  std::unordered_map<std::string, FoldedNames> scans;     // actual dir -> its entries

  int Parse(std::string_view dosPath, ParsedPath& out) const;
  std::string Lexical(const ParsedPath& p, std::size_t count) const;
  int ResolveDir(const ParsedPath& p, std::size_t count, std::string& dir);
  const FoldedNames* Scan(const std::string& dir, int& err);
  void RememberPrefix(const std::string& lexical, const std::string& actual);

  // Finds the entry that dosPath names, asking probe (0 or an errno) at each candidate
  // host path. Returns 0 with host = the entry probe accepted; 2 with host = the name
  // as written in the resolved directory; or another DOS error.
  template <class Probe>
  int Locate(std::string_view dosPath, std::string& host, Probe probe);
};

int PathResolver::Impl::Parse(std::string_view dosPath, ParsedPath& out) const {
  if (dosPath.empty()) return kFileNotFound;
  std::string_view rest = dosPath;
  bool rooted = false;
  if (rest.size() >= 2 && rest[1] == ':' &&
      ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'))) {
    std::string name = "LORVANE_DRIVE_";
    name += FoldAscii(rest[0]);
    std::optional<std::string> root = env ? env(name) : std::nullopt;
    if (!root || root->empty()) return kPathNotFound;
    out.base = *root;
    while (out.base.size() > 1 && out.base.back() == '/') out.base.pop_back();
    rest.remove_prefix(2);
    rooted = true;
  } else if (IsSeparator(rest[0])) {
    out.base = "/";
    rooted = true;
  }
  std::size_t i = 0;
  while (i < rest.size()) {
    std::size_t j = i;
    while (j < rest.size() && !IsSeparator(rest[j])) ++j;
    std::string_view part = rest.substr(i, j - i);
    i = j + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!out.parts.empty() && out.parts.back() != "..") {
        out.parts.pop_back();
      } else if (!rooted) {
        out.parts.push_back(part);  // above the current directory
      }  // at a root, ".." stays at the root
      continue;
    }
    out.parts.push_back(part);
  }
  return kOk;
}

std::string PathResolver::Impl::Lexical(const ParsedPath& p, std::size_t count) const {
  std::string out = p.base;
  for (std::size_t k = 0; k < count; ++k) out = JoinName(out, p.parts[k]);
  return out;
}

void PathResolver::Impl::RememberPrefix(const std::string& lexical, const std::string& actual) {
  if (prefixes.size() >= kMaxPrefixes) prefixes.clear();
  prefixes.emplace(lexical, actual);
}

const FoldedNames* PathResolver::Impl::Scan(const std::string& dir, int& err) {
  if (auto it = scans.find(dir); it != scans.end()) return &it->second;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) {
    err = errno;
    return nullptr;
  }
  if (scans.size() >= kMaxScannedDirs) scans.clear();
  FoldedNames& names = scans[dir];
  while (dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    AddEntry(names, name);
  }
  ::closedir(d);
  return &names;
}

int PathResolver::Impl::ResolveDir(const ParsedPath& p, std::size_t count, std::string& dir) {
  if (count == 0) {
    dir = p.base;
    return kOk;
  }
  std::string lexical = Lexical(p, count);
  if (auto it = prefixes.find(lexical); it != prefixes.end()) {
    dir = it->second;
    return kOk;
  }
  std::string parent;
  if (int err = ResolveDir(p, count - 1, parent)) return err;
  std::string_view part = p.parts[count - 1];
  std::string candidate = JoinName(parent, part);
  struct stat st {};
  if (::stat(candidate.c_str(), &st) != 0) {
    int err = errno;
    if (err == ENOTDIR || (err == ENOENT && part == "..")) return kPathNotFound;
    if (err != ENOENT) return DosErrorFromErrno(err);
    int scanErr = 0;
    const FoldedNames* names = Scan(parent, scanErr);
    if (names == nullptr) {
      return (scanErr == ENOENT || scanErr == ENOTDIR) ? kPathNotFound
                                                        : DosErrorFromErrno(scanErr);
    }
    auto match = names->find(Fold(part));
    if (match == names->end()) return kPathNotFound;
    candidate = JoinName(parent, match->second.smallest);
    if (::stat(candidate.c_str(), &st) != 0) return kPathNotFound;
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
  auto known = prefixes.find(lexicalDir);
  bool dirKnown = known != prefixes.end();
  dir = dirKnown ? known->second : lexicalDir;

  if (dirKnown) {
    // In a directory already scanned, a lone case-insensitive match other than the name as
    // written means the exact name is absent: skip the probe that would fail.
    if (auto scan = scans.find(dir); scan != scans.end()) {
      auto match = scan->second.find(Fold(name));
      if (match != scan->second.end() && !match->second.several &&
          match->second.smallest != name) {
        host = JoinName(dir, match->second.smallest);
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
  const FoldedNames* names = Scan(dir, scanErr);
  if (names == nullptr) {
    return (scanErr == ENOENT || scanErr == ENOTDIR) ? kPathNotFound : DosErrorFromErrno(scanErr);
  }
  auto match = names->find(Fold(name));
  if (match != names->end() && match->second.smallest != name) {
    host = JoinName(dir, match->second.smallest);
    e = probe(host);
    if (e == 0) return kOk;
    if (e != ENOENT) return DosErrorFromErrno(e);
  }
  host = JoinName(dir, name);
  return kFileNotFound;
}

PathResolver::PathResolver(EnvLookup env) : impl_(new Impl) { impl_->env = std::move(env); }

PathResolver::~PathResolver() { delete impl_; }

namespace {
int StatProbe(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? 0 : errno;
}
}  // namespace

int PathResolver::ResolveExisting(std::string_view dosPath, std::string& hostPath) {
  return impl_->Locate(dosPath, hostPath, StatProbe);
}

int PathResolver::ResolveExisting(std::string_view dosPath, std::string& hostPath,
                                  FileStatus& status) {
  return impl_->Locate(dosPath, hostPath, [&](const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno;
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
  auto it = impl_->scans.find(dir);
  if (it == impl_->scans.end()) return;
  AddEntry(it->second, name);
}

int PathResolver::OpenExisting(std::string_view dosPath, int flags, int& fd) {
  fd = -1;
  std::string host;
  return impl_->Locate(dosPath, host, [&](const std::string& path) {
    int opened = ::open(path.c_str(), flags | O_CLOEXEC);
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
    int opened = ::open(path.c_str(), flags | O_TRUNC | O_CLOEXEC);
    if (opened < 0) return errno;
    fd = opened;
    return 0;
  });
  if (err != kFileNotFound) return err;
  fd = ::open(host.c_str(), flags | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno == ENOENT ? kPathNotFound : DosErrorFromErrno(errno);
  NoteCreated(host);
  return kOk;
}

}  // namespace dos
