#pragma once
// The entries whose name (without regard to case) comes back in a run, handed back at the end
// grouped by name, the names in order without regard to ASCII case and each name's entries
// in walk order.
//
// They can be as many as the entries, so they are kept in memory up to a budget and beyond
// it sorted in runs on a temporary file, which the end merges. The first entry of each name
// waits on a temporary file too, in a fixed-size record, until the name comes back.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lister/report/report_duplicate_names.h"
#include "lister/lists/temp_spool.h"

namespace lister {

struct NamedEntry {
  std::uint32_t key = 0;  // of DuplicateNames
  std::uint32_t rank = 0;  // ForEachRepeated: the name's place among the repeated names, from 0
  std::uint16_t area = 0;
  std::uint32_t line = 0;
  std::int64_t size = 0;
  bool sizeIsNumber = true;  // else size counts 0 for a text that is no number
  bool missing = false;
  std::uint32_t date = 0;  // PackDate of the entry's date; 0 when it is no day of the calendar
  std::string_view name;  // as this entry writes it
};

constexpr std::uint32_t PackDate(std::uint16_t year, std::uint8_t month, std::uint8_t day) {
  return std::uint32_t{year} << 16 | std::uint32_t{month} << 8 | day;
}

class DuplicateEntries {
 public:
  // budget: bytes of entries kept in memory before a run goes to disk.
  explicit DuplicateEntries(std::size_t budget = 8u << 20);

  // Makes the temporary files in folder; false with errno in error().
  bool Create(const std::string& folder);

  // Every entry of the run, with its name already added to names. Pre: entry.key is
  // names' key of entry.name.
  bool Add(const DuplicateNames& names, const NamedEntry& entry, DuplicateNames::Seen seen);

  // Puts the repeated names in order; once, after the last Add.
  bool Seal(const DuplicateNames& names);
  std::size_t RepeatedCount() const { return keyOfRank_.size(); }
  std::uint32_t KeyOfRank(std::uint32_t rank) const { return keyOfRank_[rank]; }
  // Whether every entry of a repeated name has one size and one date, the name being then
  // most likely one file in several places; missing files, sizes that are no number and
  // dates that are no day match nothing.
  bool SameFile(std::uint32_t key) const { return key >= differs_.size() || !differs_[key]; }

  // The entries of every repeated name, the names by rank; the name of an entry that writes
  // it as its first entry does is not stored again: entry.name is then empty
  // (names.FirstWritten(key) is the name). Pre: after Seal; may be called again.
  bool ForEachRepeated(const std::function<bool(const NamedEntry&)>& visit);

  // Which areas hold an entry of a repeated name.
  bool AreaHasRepeated(std::uint16_t area) const { return areas_[area]; }

  int error() const { return error_; }

 private:
  bool Keep(const DuplicateNames& names, const NamedEntry& entry);
  bool ReadFirst(std::uint32_t key, char* record);
  bool SpillRun();
  void SortRun();
  bool SortRunsByRank();
  std::uint32_t RankOf(std::uint32_t key) const;

  std::size_t budget_;
  TempSpool firsts_;        // key -> area, flags, line, size of the name's first entry
  // One page of firsts_ as last read: names tend to come back in the order they first came
  // (one area copied into another), so most look-ups need no read.
  std::vector<char> firstsPage_;
  std::uint64_t firstsPageStart_ = 0;
  std::size_t firstsPageSize_ = 0;
  std::string run_;         // the entries of the run in memory, back to back
  std::vector<std::uint64_t> order_;  // key << 32 | place in run_
  TempSpool runs_;          // runs that went to disk, one after another
  std::vector<std::uint64_t> runStarts_;
  std::vector<std::uint32_t> keyOfRank_;  // the repeated names' keys; by name after Seal
  std::vector<std::uint32_t> rankOfKey_;  // while Seal sorts: the rank of each repeated name's key
  std::string rankedFolder_;
  TempSpool ranked_;  // after Seal, the runs that went to disk again, in rank order
  std::vector<std::uint64_t> rankedStarts_;
  bool sealed_ = false;
  std::vector<bool> areas_ = std::vector<bool>(1 << 16);
  std::vector<bool> differs_;  // by key: a copy differs from the name's first entry
  int error_ = 0;
};

}  // namespace lister
