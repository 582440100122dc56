#pragma once
// Which files of an area's folder its listing names. A listed name picks the file that the
// DOS look-up would open: the file of exactly that name, else the byte-wise smallest of
// those that match it without regard to ASCII case. Every other file is not listed.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lister {

class AreaFolderCheck {
 public:
  // A new area whose folder holds these regular files.
  void Start(std::vector<std::string> files);
  bool AllListed() const { return unlisted_ == 0; }
  // A name that the listing gives; true when it picks a file of the folder.
  bool NoteListed(std::string_view name);
  // A file that counts as listed whatever the listing says (the listing itself).
  void NoteExact(std::string_view name);

  // The files that no listed name picked, in the order of their folded names.
  template <class Visit>
  void ForEachNotListed(Visit visit) const {
    for (const File& f : files_) {
      if (!f.listed) visit(std::string_view(f.name));
    }
  }

 private:
  struct File {
    std::string name;
    bool listed = false;
  };
  void Mark(File& file);
  // The files whose names match name without regard to case, smallest first.
  std::pair<std::size_t, std::size_t> Matches(std::string_view name) const;

  std::vector<File> files_;  // by folded name, then byte-wise
  std::size_t unlisted_ = 0;  // files not picked yet: none left, nothing more to look up
};

}  // namespace lister
