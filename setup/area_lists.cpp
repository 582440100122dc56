/*
 * Keeps the named file areas and the subset chosen for the lists. Loading fills names_ and the
 * parallel areaNumbers_, then Finish builds the file-order collection, the sorted index and the
 * included subset, all of them pointers into names_. An entry's address therefore gives its index
 * and its area number, which is how the subset turns back into a bit set. Changing names_ after
 * loading would break every one of those pointers.
 */
#include "setup/area_lists.h"

#include <algorithm>
#include <cstring>

#include "common/file_area_record.h"
#include "common/io_check.h"
#include "common/text_helpers.h"

namespace setup {

bool NameLess(std::string_view a, std::string_view b) {
  std::size_t common = std::min(a.size(), b.size());
  // An empty view may hold a null pointer, which memcmp must not get even for zero bytes.
  int order = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);  // memcmp is unsigned
  return order != 0 ? order < 0 : a.size() < b.size();
}

namespace {

bool EntryLess(const AreaName* a, const AreaName* b) { return NameLess(*a, *b); }

}  // namespace

void AreaLists::Load(dos::PathResolver& paths, const common::ShortString& proBoardDir,
                     const common::AreaIncludeSet& set) {
  common::FileAreaReader file;
  fileCfgPath_ = (proBoardDir + common::kFileCfgName).str();
  openError_ = file.Open(paths, fileCfgPath_);
  if (openError_ != 0) return;

  names_.clear();
  areaNumbers_.clear();
  // Reserving keeps the entries where they are: IncludedNames points at them.
  names_.reserve(static_cast<std::size_t>(file.RecordCount()));
  areaNumbers_.reserve(static_cast<std::size_t>(file.RecordCount()));

  common::FileAreaRecord record;
  std::uint16_t number = 0;  // 16-bit, as every area counter of both programs
  for (;;) {
    bool gotRecord = false;
    IO_CHECK(file.Next(record, gotRecord));
    if (!gotRecord) break;
    // Counted before the empty-name test, so a nameless record still uses up its number: records
    // "A", "", "C" give the numbers 1 and 3.
    ++number;
    common::ShortString name = common::FieldText(record.Name);
    if (name.empty()) continue;
    names_.emplace_back(name.view());
    areaNumbers_.push_back(number);
  }
  IO_CHECK(file.Close());
  Finish(set);
}

void AreaLists::LoadNames(const std::vector<std::string>& names, const common::AreaIncludeSet& set) {
  names_.clear();
  areaNumbers_.clear();
  names_.reserve(names.size());
  std::uint16_t number = 0;
  for (const std::string& name : names) {
    ++number;
    // Cut to the size of the record's name field, so these names are no longer than loaded ones.
    std::string kept = name.substr(0, sizeof common::FileAreaRecord::Name);
    if (kept.empty()) continue;
    names_.push_back(std::move(kept));
    areaNumbers_.push_back(number);
  }
  Finish(set);
}

void AreaLists::Finish(const common::AreaIncludeSet& set) {
  loaded_ = true;
  areaNames_.RemoveAll();
  byName_.clear();
  byName_.reserve(names_.size());
  for (AreaName& name : names_) {
    areaNames_.Insert(&name);
    byName_.push_back(&name);
  }
  // Stable, so among equal names the lower-numbered area comes first.
  std::stable_sort(byName_.begin(), byName_.end(), EntryLess);

  // Inserting the included ones in file order refuses a later equal name: the same as
  // merging them, lower-numbered first, into the empty collection.
  std::vector<AreaName*> marked;
  // Walking byName_ keeps the marked entries sorted, as MergeSorted requires. Each is tested by
  // its own number, so of two equal names just the second may be marked.
  for (AreaName* entry : byName_)
    if (common::IsAreaIncluded(set, areaNumbers_[IndexOf(entry)])) marked.push_back(entry);
  included_.RemoveAll();
  included_.MergeSorted(marked);
}

void TIncludedNames::MergeSorted(const std::vector<AreaName*>& sorted) {
  std::vector<AreaName*> merged;
  merged.reserve(items_.size() + sorted.size());
  auto a = items_.begin();
  auto b = sorted.begin();
  auto push = [&](AreaName* entry) {
    // Both inputs are sorted, so equal texts arrive next to each other and comparing with the last
    // one pushed is enough.
    if (merged.empty() || *merged.back() != *entry) merged.push_back(entry);
  };
  // On equal texts the entry already present goes first, so it is the one that stays.
  while (a != items_.end() || b != sorted.end()) {
    // With "B" of area 2 present and "A" of area 5 and "B" of area 1 coming in, the result is "A"
    // of 5, then "B" of 2; the incoming "B" follows its equal and is dropped.
    if (b == sorted.end() || (a != items_.end() && !NameLess(**b, **a))) push(*a++);
    else push(*b++);
  }
  items_.swap(merged);
}

std::size_t AreaLists::IndexOfIncluded(std::string_view name) const {
  int index = 0;
  if (!included_.Search(std::string(name), index)) return IncludedCount();
  return static_cast<std::size_t>(index);
}

std::size_t AreaLists::Include(AreaName* entry) {
  int index = 0;
  // When the text is absent, Search leaves in index the place where it belongs, so inserting there
  // keeps the order.
  if (!included_.Search(*entry, index)) included_.AtInsert(index, entry);
  return static_cast<std::size_t>(index);
}

void AreaLists::RemoveIncludedAt(std::size_t position) {
  if (position < IncludedCount()) included_.AtRemove(static_cast<int>(position));
}

// An entry already included is kept over a lower-numbered one of the same name.
void AreaLists::IncludeAll() { included_.MergeSorted(byName_); }

void AreaLists::RebuildIncludeSet(common::AreaIncludeSet& set) const {
  if (!loaded_) return;
  set = common::AreaIncludeSet{};
  // Just the entry held gets its bit: if areas 3 and 7 share a name and both were set, loading
  // keeps 3 and 7 comes back cleared.
  included_.ForEach([&](const AreaName* entry) { common::SetAreaIncluded(set, areaNumbers_[IndexOf(entry)]); });
}

}  // namespace setup
