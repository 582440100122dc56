#include "setup/area_lists.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/file_area_record.h"
#include "common/io_check.h"
#include "common/text_helpers.h"
#include "platform/dos/binary_file.h"

namespace setup {

bool NameLess(std::string_view a, std::string_view b) {
  std::size_t common = std::min(a.size(), b.size());
  int order = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);  // memcmp is unsigned
  return order != 0 ? order < 0 : a.size() < b.size();
}

namespace {

bool EntryLess(const AreaName* a, const AreaName* b) { return NameLess(*a, *b); }
bool EntryEqual(const AreaName* a, const AreaName* b) { return *a == *b; }

constexpr std::size_t kRecordSize = sizeof(common::FileAreaRecord);
constexpr std::size_t kRecordsPerRead = 256;

}  // namespace

void AreaLists::Load(dos::PathResolver& paths, const common::ShortString& proBoardDir,
                     const common::AreaIncludeSet& set) {
  dos::BinaryFile file;
  if (file.OpenRead(paths, (proBoardDir + common::kFileCfgName).view()) != 0) return;

  std::uint64_t size = 0;
  IO_CHECK(file.Size(size));
  areaNames_.clear();
  areaNumbers_.clear();
  // Reserving keeps the entries where they are: IncludedNames points at them.
  areaNames_.reserve(static_cast<std::size_t>(size / kRecordSize));
  areaNumbers_.reserve(static_cast<std::size_t>(size / kRecordSize));

  std::vector<char> block(kRecordsPerRead * kRecordSize);
  std::uint64_t remaining = size / kRecordSize;
  std::uint16_t number = 0;  // 16-bit, as every area counter of both programs
  while (remaining > 0) {
    std::size_t records = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kRecordsPerRead));
    IO_CHECK(file.Read(block.data(), records * kRecordSize));
    for (std::size_t r = 0; r < records; ++r) {
      ++number;
      // Name is the record's first field, 80 bytes.
      common::ShortString name = common::CStringToText(block.data() + r * kRecordSize, 79);
      if (name.empty()) continue;
      areaNames_.emplace_back(name.view());
      areaNumbers_.push_back(number);
    }
    remaining -= records;
  }
  // A last record shorter than 266 bytes is a short read (100), as in a record-wise walk.
  if (size % kRecordSize != 0) IO_CHECK(file.Read(block.data(), kRecordSize));
  IO_CHECK(file.Close());
  Finish(set);
}

void AreaLists::LoadNames(const std::vector<std::string>& names, const common::AreaIncludeSet& set) {
  areaNames_.clear();
  areaNumbers_.clear();
  areaNames_.reserve(names.size());
  std::uint16_t number = 0;
  for (const std::string& name : names) {
    ++number;
    std::string kept = name.substr(0, 80);
    if (kept.empty()) continue;
    areaNames_.push_back(std::move(kept));
    areaNumbers_.push_back(number);
  }
  Finish(set);
}

void AreaLists::Finish(const common::AreaIncludeSet& set) {
  loaded_ = true;
  byName_.clear();
  byName_.reserve(areaNames_.size());
  for (const AreaName& name : areaNames_) byName_.push_back(&name);
  // Stable, so among equal names the lower-numbered area comes first.
  std::stable_sort(byName_.begin(), byName_.end(), EntryLess);

  included_.clear();
  for (const AreaName* entry : byName_) {
    if (!common::IsAreaIncluded(set, areaNumbers_[IndexOf(entry)])) continue;
    // Inserting in file order refuses a later equal name; byName_ meets the lower first.
    if (!included_.empty() && *included_.back() == *entry) continue;
    included_.push_back(entry);
  }
}

std::size_t AreaLists::IndexOfIncluded(std::string_view name) const {
  auto it = std::lower_bound(included_.begin(), included_.end(), name,
                             [](const AreaName* entry, std::string_view key) { return NameLess(*entry, key); });
  if (it == included_.end() || **it != name) return included_.size();
  return static_cast<std::size_t>(it - included_.begin());
}

std::size_t AreaLists::Include(const AreaName* entry) {
  auto it = std::lower_bound(included_.begin(), included_.end(), entry, EntryLess);
  if (it == included_.end() || **it != *entry) it = included_.insert(it, entry);
  return static_cast<std::size_t>(it - included_.begin());
}

void AreaLists::RemoveIncludedAt(std::size_t position) {
  if (position < included_.size()) included_.erase(included_.begin() + static_cast<std::ptrdiff_t>(position));
}

void AreaLists::IncludeAll() {
  std::vector<const AreaName*> merged;
  merged.reserve(included_.size() + byName_.size());
  // On equal texts std::merge takes the first range's element first: the entry already
  // included stays, as an insertion that finds its equal does nothing.
  std::merge(included_.begin(), included_.end(), byName_.begin(), byName_.end(),
             std::back_inserter(merged), EntryLess);
  merged.erase(std::unique(merged.begin(), merged.end(), EntryEqual), merged.end());
  included_ = std::move(merged);
}

void AreaLists::RebuildIncludeSet(common::AreaIncludeSet& set) const {
  if (!loaded_) return;
  set = common::AreaIncludeSet{};
  for (const AreaName* entry : included_) common::SetAreaIncluded(set, areaNumbers_[IndexOf(entry)]);
}

}  // namespace setup
