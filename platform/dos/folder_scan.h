#pragma once
// The entries of one host folder as one read of it found them, matched the way DOS matches
// names: exactly, else ASCII case-insensitively with the byte-wise smallest entry winning.
//
// The names live in one buffer with a small sorted index beside it (ordered by the name with
// ASCII letters folded to upper case, then byte-wise), so a folder of 65,535 entries costs
// about a megabyte and a look-up is a binary search.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

class FolderScan {
 public:
  // Reads the entries of dir ("" is the current folder). Returns 0 or the errno of the
  // failure; on failure the scan is empty.
  [[nodiscard]] int Read(const std::string& dir);

  // False when dir is no longer the folder that was read or has been modified since, so a
  // name the scan lacks may now be there. A change within the file system's time stamp
  // granularity of the read goes unseen; Add covers the files we create ourselves.
  [[nodiscard]] bool Unchanged(const std::string& dir) const;

  struct Match {
    std::string_view name;  // the byte-wise smallest matching entry; empty when none matches
    bool exact = false;     // one of the matching entries is the name exactly as asked
    bool several = false;   // more than one entry matches case-insensitively
  };
  // The view in Match stays valid until the scan changes.
  [[nodiscard]] Match Find(std::string_view name) const;

  // Records an entry that we made in dir after the read (a name already known is left as it
  // is), and takes the folder's new time stamp as the scan's, so that our own change does
  // not make the folder look changed.
  void Add(const std::string& dir, std::string_view name, bool regular);

  // The regular files (a symbolic link counting as what it points to), in the scan's order.
  // Entries whose type the read did not learn are looked at in dir once, on the first call.
  [[nodiscard]] std::vector<std::string> RegularFiles(const std::string& dir);

  // Bytes the scan holds, for the bound on the cache of scans.
  [[nodiscard]] std::size_t Footprint() const;

 private:
  enum class Kind : std::uint8_t { kRegular, kOther, kUnknown };
  struct Entry {
    std::uint32_t offset;  // into names_
    std::uint16_t length;
    Kind kind;
  };
  [[nodiscard]] std::string_view NameOf(const Entry& e) const;
  [[nodiscard]] std::vector<Entry>::const_iterator FirstFoldedAtLeast(std::string_view name) const;
  bool Append(std::string_view name, Kind kind);

  std::string names_;
  std::vector<Entry> entries_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  timespec modified_{};
};

}  // namespace dos
