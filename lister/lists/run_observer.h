#pragma once
// What a run hands to its exports (web pages, JSON) and to the check of the file base,
// besides the lists: the same facts the lists are written from, in walk order, while they
// are written. Nothing here reads a listing a second time.
//
// Views (std::string_view) are valid only during the call that hands them on. Every text is
// code page 437 bytes exactly as the listing or the disk gave it; converting it is the
// observer's job.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lister/lists/new_file_window.h"
#include "lister/lists/run_state.h"

namespace lister {

// One area of FILECFG.PRO that the walk includes, as it starts.
struct ObservedArea {
  std::uint16_t number = 0;           // 1-based record index in FILECFG.PRO, as the lists count it
  std::uint32_t record = 0;           // the same index, counted on past 65,535
  std::string_view name;              // the record's Name
  std::string_view listingPath;       // the record's ListingPath (DOS path, may be empty)
  std::string_view fileDir;           // FilePath with its trailing backslash (DOS path)
  bool sizeDateInListing = false;     // the listing states sizes and dates itself
};

// One file entry of the Allfiles list.
struct ObservedEntry {
  std::string_view name;         // as the listing writes it, unpadded
  std::int64_t size = 0;         // bytes, as the totals count them (0 when missing)
  bool missing = false;          // disk format: the file is not on disk (shown "MISSING")
  std::string_view dateText;     // the date field of the list entry, as written there
  CalendarDate date;             // the date field on the calendar
  std::int64_t downloads = 0;    // as the totals count them
  std::string_view description;  // the rest of the entry line, before wrapping
  bool isNew = false;            // written to the Newfiles list too
  std::uint32_t lineNumber = 0;  // 1-based line of the listing
};

// Every call has an empty default, so an observer takes only what it needs.
class RunObserver {
 public:
  virtual ~RunObserver() = default;

  // After ProBoard's figures are read (run.stats holds SystemName, OnlineDays, SystemCalls,
  // UserCount) and before the first area.
  virtual void OnRunStart(const RunState& run) { (void)run; }
  virtual void OnAreaStart(const ObservedArea& area) { (void)area; }
  virtual void OnEntry(const ObservedEntry& entry) { (void)entry; }
  // A continuation line of the listing, in its list form (after the re-indent), with the
  // 1-based line number. It belongs to the last entry of the area, if any.
  virtual void OnContinuation(std::string_view listText, std::uint32_t lineNumber) {
    (void)listText;
    (void)lineNumber;
  }
  // The area's totals as its footer box shows them, before they join the grand totals.
  virtual void OnAreaEnd(const AreaTotals& totals) { (void)totals; }
  // After the statistics boxes: run.stats holds the grand totals.
  virtual void OnRunEnd(const RunState& run) { (void)run; }
  // After every other output of the run is written (the lists closed, the ANSI screen, the
  // request list), before the closing line: what OnRunEnd started may be finished here.
  virtual void OnOutputsDone(const RunState& run) { (void)run; }

  // The message the run is to end with once an output of this observer has failed. An
  // observer fails by saying so here, never by ending the run itself, since it may be at
  // work on a thread of its own; whoever calls it ends the run on the walk's thread.
  virtual std::optional<std::string> Failure() const { return std::nullopt; }
};

}  // namespace lister
