/*
 * Reads a folder once into a name buffer and an index sorted by folded name, then answers look-ups
 * from memory. Read fills both and records the folder's device, inode and modification time, which
 * Unchanged compares later; Add keeps the order and the time current for an entry made since. Find
 * and Add search by halving, so they depend on the order that Read's sort sets up.
 */
#include "platform/dos/folder_scan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/dos/system_calls.h"

namespace dos {
namespace {

unsigned char FoldAscii(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// <0, 0 or >0 as a is before, equal to or after b with ASCII letters folded.
int CompareFolded(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Unsigned, so bytes from 0x80 up sort after ASCII even where char is signed, as string_view's
    // own comparison orders them.
    unsigned char x = FoldAscii(static_cast<unsigned char>(a[i]));
    unsigned char y = FoldAscii(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::string JoinName(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (!out.empty() && out.back() != '/') out += '/';
  out.append(name);
  return out;
}

}  // namespace

std::string_view FolderScan::NameOf(const Entry& e) const {
  return std::string_view(names_).substr(e.offset, e.length);
}

// Puts the entry at the end of the index, out of order, so the caller must sort or move it. When a
// length or offset would not fit its field it returns false and changes nothing.
bool FolderScan::Append(std::string_view name, Kind kind) {
  // Offsets are 32 bits to keep the index small; no real folder comes near 4 GiB of names.
  if (name.size() > std::numeric_limits<std::uint16_t>::max() ||
      names_.size() + name.size() > std::numeric_limits<std::uint32_t>::max()) {
    return false;
  }
  entries_.push_back(Entry{static_cast<std::uint32_t>(names_.size()),
                           static_cast<std::uint16_t>(name.size()), kind});
  names_.append(name);
  return true;
}

int FolderScan::Read(const std::string& dir) {
  names_.clear();
  entries_.clear();
  DIR* d = Sys().OpenDir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return errno;
  struct stat st {};
  if (Sys().Fstat(::dirfd(d), &st) != 0) {
    int err = errno;
    Sys().CloseDir(d);
    return err;
  }
  // Taken from the open folder before its first entry is read, so a change during the reading can
  // still show up in Unchanged.
  device_ = st.st_dev;
  inode_ = st.st_ino;
  modified_ = st.st_mtim;
  int err = 0;
  for (;;) {
    // A null from ReadDir means either the end or a failure; only errno, cleared beforehand, tells
    // them apart.
    errno = 0;
    dirent* e = Sys().ReadDir(d);
    if (e == nullptr) {
      err = errno;
      break;
    }
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    Kind kind = Kind::kOther;
    if (e->d_type == DT_REG) {
      kind = Kind::kRegular;
    } else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      // The type of a link's target needs a stat, which is put off until RegularFiles asks for it.
      kind = Kind::kUnknown;
    }
    if (!Append(name, kind)) {
      err = ENOMEM;
      break;
    }
  }
  Sys().CloseDir(d);
  // A partial list would make existing names look absent, so a failure midway leaves nothing.
  if (err != 0) {
    names_.clear();
    entries_.clear();
    return err;
  }
  std::sort(entries_.begin(), entries_.end(), [this](const Entry& a, const Entry& b) {
    std::string_view x = NameOf(a);
    std::string_view y = NameOf(b);
    int c = CompareFolded(x, y);
    // Byte order breaks ties, so "README" stands before "readme" and Find meets it first.
    return c != 0 ? c < 0 : x < y;
  });
  names_.shrink_to_fit();
  entries_.shrink_to_fit();
  return 0;
}

bool FolderScan::Unchanged(const std::string& dir) const {
  struct stat st {};
  if (Sys().Stat(dir.empty() ? "." : dir.c_str(), &st) != 0) return false;
  return st.st_dev == device_ && st.st_ino == inode_ && SameTime(st.st_mtim, modified_);
}

std::vector<FolderScan::Entry>::const_iterator FolderScan::FirstFoldedAtLeast(
    std::string_view name) const {
  return std::lower_bound(entries_.begin(), entries_.end(), name,
                          [this](const Entry& e, std::string_view n) {
                            return CompareFolded(NameOf(e), n) < 0;
                          });
}

FolderScan::Match FolderScan::Find(std::string_view name) const {
  Match match;
  // The entries that fold alike are neighbours, the byte-wise smallest first.
  for (auto it = FirstFoldedAtLeast(name); it != entries_.end(); ++it) {
    std::string_view entry = NameOf(*it);
    if (CompareFolded(entry, name) != 0) break;
    if (match.name.empty()) {
      match.name = entry;
    } else {
      match.several = true;
    }
    if (entry == name) match.exact = true;
  }
  return match;
}

void FolderScan::Add(const std::string& dir, std::string_view name, bool regular) {
  struct stat st {};
  // If dir now leads to another folder the old stamp stays, so Unchanged still reports the
  // difference.
  if (Sys().Stat(dir.empty() ? "." : dir.c_str(), &st) == 0 && st.st_dev == device_ &&
      st.st_ino == inode_) {
    modified_ = st.st_mtim;
  }
  auto at = FirstFoldedAtLeast(name);
  for (auto it = at; it != entries_.end() && CompareFolded(NameOf(*it), name) == 0; ++it) {
    if (NameOf(*it) == name) return;
    // Steps past names that fold alike but sort earlier: "Readme" goes between "README" and
    // "readme".
    if (NameOf(*it) < name) at = it + 1;
  }
  // Held as a number, since Append may reallocate the index and invalidate the iterator.
  const auto index = at - entries_.begin();
  if (!Append(name, regular ? Kind::kRegular : Kind::kOther)) return;
  Entry added = entries_.back();
  entries_.pop_back();
  entries_.insert(entries_.begin() + index, added);
}

std::vector<std::string> FolderScan::RegularFiles(const std::string& dir) {
  std::vector<std::string> files;
  for (Entry& e : entries_) {
    if (e.kind == Kind::kUnknown) {
      struct stat st {};
      std::string path = JoinName(dir, NameOf(e));
      // The answer is stored in the entry, so later calls skip the stat. A dangling link or a
      // vanished file counts as kOther.
      e.kind = (Sys().Stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ? Kind::kRegular
                                                                         : Kind::kOther;
    }
    if (e.kind == Kind::kRegular) files.emplace_back(NameOf(e));
  }
  return files;
}

std::size_t FolderScan::Footprint() const {
  // Counts capacity rather than size, as reserved but unused memory is held too.
  return sizeof(*this) + names_.capacity() + entries_.capacity() * sizeof(Entry);
}

}  // namespace dos
