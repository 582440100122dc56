/*
 * Walks two included areas and one that is left out, and compares the calls an observer gets with
 * the expected sequence. An area's start comes first, then its entries, each followed by its
 * continuation lines, and last the totals. The first area takes sizes and dates from its listing,
 * the second from the files on disk, so both sources are covered in one walk.
 */
#include "lister/lists/run_observer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lister/lists/area_walk.h"
#include "tests/lister/walk_fixture.h"
#include "tests/support/file_times.h"

namespace {

using walk_test::AreaRecord;
using walk_test::WalkRun;

// Writes down every call as one line, so a test compares the whole sequence at once.
struct RecordingObserver : lister::RunObserver {
  void OnAreaStart(const lister::ObservedArea& a) override {
    calls.push_back("area " + std::to_string(a.number) + " " + std::string(a.name) + " " +
                    std::string(a.listingPath) + " " + std::string(a.fileDir) +
                    (a.format == common::ListingFormat::kSizeDateInListing ? " listing" : " disk") + " at [" +
                    std::string(a.hostFolder) + "] " + std::string(a.requestFlag) + ", " + std::string(a.downloadFlag));
  }
  void OnEntry(const lister::ObservedEntry& e) override {
    // The date text alone is ambiguous: 03-01-95 from a listing is 1 March, month first, while
    // 31-12-94 from the disk is day first. An impossible date is recorded as "none".
    const lister::CalendarDate d = lister::CalendarDateOf(e);
    std::string date =
        d.valid ? std::to_string(d.year) + "/" + std::to_string(d.month) + "/" + std::to_string(d.day) : "none";
    calls.push_back("entry " + std::string(e.name) + " " + std::to_string(e.size) +
                    (e.missing ? " missing " : " ") + std::string(e.dateText) + " " + date + " " +
                    std::to_string(e.downloads) + " [" + std::string(e.description) + "]" +
                    (e.isNew ? " new" : "") + " line " + std::to_string(e.lineNumber) + " at [" +
                    std::string(e.hostPath) + "] as [" + std::string(e.diskName) + "]");
  }
  void OnContinuation(const lister::ObservedContinuation& c) override {
    calls.push_back("more [" + std::string(c.text) + "] line " + std::to_string(c.lineNumber));
  }
  void OnAreaEnd(const lister::AreaTotals& t) override {
    calls.push_back("end " + std::to_string(t.areaNumber) + " " + std::to_string(t.files) + " " +
                    std::to_string(t.bytes) + " " + std::to_string(t.downloads));
  }
  std::vector<std::string> calls;
};

TEST(RunObserver, SeesEveryIncludedAreaAndEntryAsTheListsTakeThem) {
  WalkRun w;  // the clock stands at 6 March 1995
  w.OpenAllfiles();
  if (w.run.lists.newfiles.Create(w.paths, "NEWFILES.TXT") != 0) FAIL();
  common::SetNameText(w.run.settings.setup.NewfilesFileName, "NEWFILES.TXT");
  // With ten days, ONE.ZIP of 1 March is new on 6 March. DISK.ZIP, 65 days old, is not, nor is
  // OLD.ZIP, which has no valid date.
  w.run.settings.setup.DaysInNewfiles = 10;
  w.dir.Write("A1.LST",
              "ONE.ZIP 600 03-01-95 [7] First  file\r\n"
              "\r\n"
              "+ more of it\r\n"
              "   as written\r\n"
              "OLD.ZIP 9 13-01-95 Bad month\r\n");
  w.dir.Write("A3.LST", "DISK.ZIP [2] On disk\r\nGONE.ZIP Not there\r\n");
  // On disk in lower case, as a copy from DOS may have it.
  w.dir.Write("files/disk.zip", std::string(2048, 'd'));
  testing_support::SetModifiedNoon(w.dir / "files/disk.zip", 1994, 12, 31);
  // Areas are numbered by their record's position from 1, so the third stays 3 although the second
  // is skipped. A2.LST is never written, which does no harm because its area is not included.
  w.WriteAreas(AreaRecord("One", "A1.LST", "C:\\ONE") + AreaRecord("Skipped", "A2.LST", "C:\\") +
               AreaRecord("Three", "A3.LST", "C:\\FILES", 0));
  common::SetAreaIncluded(w.run.settings.includeSet, 1);
  common::SetAreaIncluded(w.run.settings.includeSet, 3);
  RecordingObserver seen;
  // Has to be set before WalkOf takes what the walk needs from the run.
  w.run.observer = &seen;

  lister::WalkAreas(lister::WalkOf(w.run), w.run.stats);

  const std::string indent(32, ' ');
  const std::string flags = "FileRequest Possible, Free Download";
  const std::string files = (w.dir / "files").string();
  const std::vector<std::string> expected = {
      // A folder that is not there has no host path, and a listing's files are not looked up.
      "area 1 One A1.LST C:\\ONE\\ listing at [] " + flags,
      "entry ONE.ZIP 600 03-01-95 1995/3/1 7 [First  file] new line 1 at [] as []",
      "more [" + indent + "more of it] line 3",
      "more [   as written] line 4",
      "entry OLD.ZIP 9 13-01-95 none 0 [Bad month] line 5 at [] as []",
      "end 1 2 609 7",
      "area 3 Three A3.LST C:\\FILES\\ disk at [" + files + "] " + flags,
      "entry DISK.ZIP 2048 31-12-94 1994/12/31 2 [On disk] line 1 at [" + files + "/disk.zip] as [disk.zip]",
      "entry GONE.ZIP 0 missing ?\?-?\?-?\? none 0 [Not there] line 2 at [] as []",
      "end 3 2 2048 2",
  };
  EXPECT_EQ(seen.calls, expected);
}

}  // namespace
