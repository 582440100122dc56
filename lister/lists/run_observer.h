#pragma once
// What a run hands to its exports (web pages, JSON) and to the check of the file base,
// besides the lists: the same facts the lists are written from, in walk order, while they
// are written. Nothing here reads a listing a second time.
//
// Views (std::string_view) are valid only during the call that hands them on. Every text is
// code page 437 bytes exactly as the listing or the disk gave it; converting it is the
// observer's job. Each observed struct names its texts in ForEachText, so that a copy that
// must outlive the call (the background worker's) keeps them: a text field added to a struct
// is added there too; other fields need nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/file_area_record.h"
#include "common/short_string.h"
#include "lister/lists/new_file_window.h"
#include "lister/lists/list_state.h"
#include "platform/dos/clock.h"

namespace lister {

// The facts of the run as they stand at one of its moments; plain values, no services.
struct RunFacts {
  common::ShortString programName;
  common::ShortString programVersion;
  dos::LocalDateTime now;            // the run's clock when the facts were taken
  bool hasNewfiles = false;          // SETUP.CFG names a Newfiles list
  std::int32_t daysInNewfiles = 0;   // its window, in days
  ShortString allfilesName;          // SETUP.CFG's names of the lists (DOS paths)
  ShortString newfilesName;          // empty without a Newfiles list
  SystemStats stats;                 // ProBoard's figures; at the end also the grand totals
};

// The facts as the run's parts hold them now, the clock read at this call.
inline RunFacts FactsOf(const RunServices& services, const RunSettings& settings, const SystemStats& stats) {
  RunFacts facts;
  facts.programName = services.programName;
  facts.programVersion = services.programVersion;
  facts.now = services.clock.Now();
  facts.hasNewfiles = settings.HasNewfiles();
  facts.daysInNewfiles = settings.setup.DaysInNewfiles;
  facts.allfilesName = common::NameText(settings.setup.AllfilesFileName);
  if (settings.HasNewfiles()) facts.newfilesName = common::NameText(settings.setup.NewfilesFileName);
  facts.stats = stats;
  return facts;
}

// One area of FILECFG.PRO that the walk includes, as it starts.
struct ObservedArea {
  std::uint16_t number = 0;           // 1-based record index in FILECFG.PRO, as the lists count it
  std::uint32_t record = 0;           // the same index, counted on past 65,535
  std::string_view name;              // the record's Name
  std::string_view listingPath;       // the record's ListingPath (DOS path, may be empty)
  std::string_view fileDir;           // FilePath with its trailing backslash (DOS path)
  std::string_view folderPath;        // FilePath as the record has it
  // The host folder FilePath resolves to, absolute; empty when FilePath is empty or names no
  // folder. Host bytes, not code page 437.
  std::string_view hostFolder;
  // The texts of the area's flags as its header box in the lists shows them.
  std::string_view requestFlag;       // "FileRequest Possible"
  std::string_view downloadFlag;      // "Free Download"
  common::ListingFormat format = common::ListingFormat::kSizeDateFromDisk;

  template <class Self, class F>
  static void ForEachText(Self& self, F&& f) {
    f(self.name);
    f(self.listingPath);
    f(self.fileDir);
    f(self.folderPath);
    f(self.hostFolder);
    f(self.requestFlag);
    f(self.downloadFlag);
  }
};

// One file entry of the Allfiles list.
struct ObservedEntry {
  // The texts first and the small fields together, so that the worker's copy stays small.
  std::string_view name;         // as the listing writes it, unpadded
  std::string_view sizeText;     // the size field of the list entry, unpadded
  std::string_view dateText;     // the date field of the list entry, as written there
  std::string_view description;  // the rest of the entry line, before wrapping
  // Disk format, a file that is there: its host path, and the last component of it, the
  // name as the disk spells it. Empty otherwise (a listing that states sizes and dates is
  // not checked against the disk).
  std::string_view hostPath;
  std::string_view diskName;
  std::int64_t size = 0;         // bytes, as the totals count them (0 when missing)
  std::int64_t downloads = 0;    // as the totals count them
  std::uint32_t lineNumber = 0;  // 1-based line of the listing
  // The area's format, which says the order of dateText (see CalendarDateOf).
  common::ListingFormat format = common::ListingFormat::kSizeDateFromDisk;
  bool missing = false;          // disk format: the file is not on disk (shown "MISSING")
  bool isNew = false;            // written to the Newfiles list too
  bool sizeIsNumber = true;      // sizeText is a number (else it counts as 0)

  template <class Self, class F>
  static void ForEachText(Self& self, F&& f) {
    f(self.name);
    f(self.sizeText);
    f(self.dateText);
    f(self.description);
    f(self.hostPath);
    f(self.diskName);
  }
};

// The entry's date on the calendar. Taken by the observer that needs it, not by the walk for
// every entry.
inline CalendarDate CalendarDateOf(const ObservedEntry& entry) {
  return EntryCalendarDate(entry.dateText, common::DatesMonthFirst(entry.format));
}

// A continuation line of the listing, in its list form (after the re-indent). It belongs to
// the last entry of the area, if any.
struct ObservedContinuation {
  std::string_view text;
  std::uint32_t lineNumber = 0;  // 1-based line of the listing

  template <class Self, class F>
  static void ForEachText(Self& self, F&& f) {
    f(self.text);
  }
};

enum class ListKind : std::uint8_t { kAllfiles, kNewfiles };

// With ForwardListBlocks: a block of a list exactly as it went to the disk, in the order they
// went.
struct ObservedListBlock {
  std::string_view bytes;
  ListKind list = ListKind::kAllfiles;

  template <class Self, class F>
  static void ForEachText(Self& self, F&& f) {
    f(self.bytes);
  }
};

// Every call has an empty default, so an observer takes only what it needs.
class RunObserver {
 public:
  virtual ~RunObserver() = default;

  // After ProBoard's figures are read (facts.stats holds systemName, onlineDays, systemCalls,
  // userCount) and before the first area.
  virtual void OnRunStart(const RunFacts& facts) { (void)facts; }
  virtual void OnAreaStart(const ObservedArea& area) { (void)area; }
  virtual void OnEntry(const ObservedEntry& entry) { (void)entry; }
  virtual void OnContinuation(const ObservedContinuation& line) { (void)line; }
  // The area's totals as its footer box shows them, before they join the grand totals.
  virtual void OnAreaEnd(const AreaTotals& totals) { (void)totals; }
  // After the statistics boxes: facts.stats holds the grand totals.
  virtual void OnRunEnd(const RunFacts& facts) { (void)facts; }
  // The last blocks come when the lists are closed, after OnRunEnd.
  virtual void OnListBlock(const ObservedListBlock& block) { (void)block; }
  // After every other output of the run is written (the lists closed, the ANSI screen, the
  // request list), before the closing line: what OnRunEnd started may be finished here.
  virtual void OnOutputsDone(const RunFacts& facts) { (void)facts; }

  // The message the run is to end with once an output of this observer has failed. An
  // observer fails by saying so here, never by ending the run itself, since it may be at
  // work on a thread of its own; whoever calls it ends the run on the walk's thread.
  virtual std::optional<std::string> Failure() const { return std::nullopt; }
};

// Hands every block that the run's Allfiles and Newfiles lists put on the disk to an
// observer, from construction to destruction (an archive of the lists is made from them).
class ForwardListBlocks {
 public:
  ForwardListBlocks(ListOutputs& lists, RunObserver& observer);
  ~ForwardListBlocks();
  ForwardListBlocks(const ForwardListBlocks&) = delete;
  ForwardListBlocks& operator=(const ForwardListBlocks&) = delete;

 private:
  struct Tap final : dos::WrittenBlocks {
    RunObserver* observer = nullptr;
    ListKind list = ListKind::kAllfiles;
    void Take(std::string_view block) override { observer->OnListBlock({block, list}); }
  };
  ListOutputs& lists_;
  Tap allfiles_;
  Tap newfiles_;
};

inline ForwardListBlocks::ForwardListBlocks(ListOutputs& lists, RunObserver& observer) : lists_(lists) {
  allfiles_.observer = newfiles_.observer = &observer;
  newfiles_.list = ListKind::kNewfiles;
  lists.allfiles.CopyBlocksTo(&allfiles_);
  lists.newfiles.CopyBlocksTo(&newfiles_);
}

inline ForwardListBlocks::~ForwardListBlocks() {
  lists_.allfiles.CopyBlocksTo(nullptr);
  lists_.newfiles.CopyBlocksTo(nullptr);
}

}  // namespace lister
