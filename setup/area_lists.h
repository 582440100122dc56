#pragma once
// The area collections of Setup: AreaNames and AreaNumbers in FILECFG.PRO order, and
// IncludedNames, sorted byte-wise with equal texts refused, holding the very AreaNames
// entries (never copies), so two areas of one name are told apart by identity.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/setup_settings.h"
#include "common/short_string.h"
#include "platform/dos/path_resolver.h"
#include "platform/tui/collections.h"

namespace setup {

using AreaName = std::string;  // CP437 bytes, at most 80

// Byte-wise order: the first differing byte decides by its unsigned value, a prefix first.
bool NameLess(std::string_view a, std::string_view b);

// IncludedNames: the toolkit's sorted string collection (byte-wise, duplicates refused)
// with a linear merge of an already sorted run, which All needs on 65,535 areas.
class TIncludedNames : public tui::TStringCollection {
 public:
  TIncludedNames() : tui::TStringCollection(10, 10) {}
  // The same as inserting every entry of sorted (stable-sorted by name) in its order.
  void MergeSorted(const std::vector<AreaName*>& sorted);
};

class AreaLists {
 public:
  AreaLists() = default;
  AreaLists(const AreaLists&) = delete;
  AreaLists& operator=(const AreaLists&) = delete;

  // Reads proBoardDir + "FILECFG.PRO" and includes the names whose bit is set in set. A file
  // that cannot be opened leaves everything empty and the lists unloaded; a read failure or
  // a short last record ends the program through IoCheck.
  void Load(dos::PathResolver& paths, const common::ShortString& proBoardDir,
            const common::AreaIncludeSet& set);
  // For tests and the benchmark: the same as Load on records with these names.
  void LoadNames(const std::vector<std::string>& names, const common::AreaIncludeSet& set);

  bool Loaded() const { return loaded_; }
  // After Load: the path it looked at, and the DOS error of its open (0 when it opened).
  const std::string& FileCfgPath() const { return fileCfgPath_; }
  int OpenError() const { return openError_; }

  // The collections the list boxes show; neither owns its texts.
  tui::TCollection& AreaNames() { return areaNames_; }
  tui::TStringCollection& IncludedNames() { return included_; }

  std::size_t AreaCount() const { return names_.size(); }
  const AreaName& AreaNameAt(std::size_t index) const { return names_[index]; }
  AreaName* AreaEntry(std::size_t index) { return &names_[index]; }
  std::uint16_t AreaNumberAt(std::size_t index) const { return areaNumbers_[index]; }

  std::size_t IncludedCount() const { return static_cast<std::size_t>(included_.Count()); }
  const AreaName& IncludedAt(std::size_t position) const { return *included_.At(static_cast<int>(position)); }

  // Position in IncludedNames of the entry equal to name, or IncludedCount() if none.
  std::size_t IndexOfIncluded(std::string_view name) const;

  // Inserts the entry (which must be one of AreaNames) unless an equal text is there; the
  // result is the position of the entry equal to it either way.
  std::size_t Include(AreaName* entry);
  // Removes the reference at position; the name stays in AreaNames.
  void RemoveIncludedAt(std::size_t position);
  // Every AreaNames entry in its order, equal texts refused; linear after the load's sort.
  void IncludeAll();
  void IncludeNone() { included_.RemoveAll(); }

  // Clears set and sets the bit of every included area. Without a FILECFG.PRO the set keeps
  // the bits read from SETUP.CFG: nothing is lost because ProBoard's directory was wrong.
  void RebuildIncludeSet(common::AreaIncludeSet& set) const;

 private:
  void Finish(const common::AreaIncludeSet& set);
  // The position of this very object in AreaNames: the texts live in one array, so
  // identity is an address difference (the collection's own IndexOf would be linear).
  std::size_t IndexOf(const AreaName* entry) const {
    return static_cast<std::size_t>(entry - names_.data());
  }

  bool loaded_ = false;
  std::string fileCfgPath_;
  int openError_ = 0;
  std::vector<AreaName> names_;  // the heap copies; never changes after loading
  tui::TCollection areaNames_;   // AreaNames: names_ in FILECFG.PRO order
  std::vector<std::uint16_t> areaNumbers_;
  std::vector<AreaName*> byName_;  // all entries, stable-sorted by name (for All)
  TIncludedNames included_;
};

}  // namespace setup
