/*
 * Walks the areas of a temporary area file and checks what the walk leaves behind: the boxes and
 * entries in the list, the progress lines on the screen and the totals of the run. A walk test
 * opens the list, writes the area records and include bits it needs, and then calls WalkAreas with
 * the run and its statistics. The adding of one area's totals to those of the run is also tested
 * by itself. The last two tests expect the run to end early and look at its exit code and report.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "common/setup_settings.h"
#include "lister/lists/area_walk.h"
#include "tests/lister/walk_fixture.h"
#include "tests/support/reference_listing.h"

namespace {

using walk_test::AreaRecord;
using walk_test::WalkRun;

// The boxes from the tests' model of the list format; number and name, left and right as
// they stand in the title and totals lines.
std::string HeaderBox(const std::string& number, const std::string& name) {
  return reference_listing::Joined(reference_listing::AreaHeaderBox(number, name));
}
std::string FooterBox(const std::string& left, const std::string& right) {
  return reference_listing::Joined(reference_listing::AreaFooterBox(left, right));
}

// The footer of an area without entries. The blanks fill the left text to 28 characters and the
// right one to 44.
std::string EmptyFooter() {
  return FooterBox("0 kbytes in 0 files" + std::string(9, ' '),
                   std::string(10, ' ') + "0 downloaded kbytes in 0 downloads");
}

// Splits a list into its lines (without CR LF).
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// One AreaTotals serves all three rounds, as counters left standing would be added again with the
// next area. Only the four counters are cleared; name and number stay.
TEST(AddAreaTotals, CutsKilobytesPerAreaAndClearsTheCounters) {
  lister::SystemStats stats;
  stats.systemName = "kept";
  lister::AreaTotals area;
  area.areaName = "Files";
  area.areaNumber = 5;
  for (std::int64_t bytes : {600, 600, 1200}) {
    area.bytes = bytes;
    area.files = 1;
    area.downloadedBytes = bytes * 3;
    area.downloads = 3;
    lister::AddAreaTotals(stats, area);
    EXPECT_EQ(area.bytes, 0);
    EXPECT_EQ(area.files, 0);
    EXPECT_EQ(area.downloadedBytes, 0);
    EXPECT_EQ(area.downloads, 0);
  }
  // Each area is cut before it is added: 600, 600 and 1200 bytes give 0 + 0 + 1, where their sum
  // of 2400 would give 2. The downloaded bytes 1800, 1800 and 3600 give 1 + 1 + 3 in the same way,
  // not 7.
  EXPECT_EQ(stats.totalKbytes, 0 + 0 + 1);
  EXPECT_EQ(stats.totalFiles, 3);
  EXPECT_EQ(stats.downloadedKbytes, 1 + 1 + 3);
  EXPECT_EQ(stats.totalDownloads, 9);
  EXPECT_EQ(area.areaName, "Files");
  EXPECT_EQ(area.areaNumber, 5);
  EXPECT_EQ(stats.systemName, "kept");
}

// The screen line of one area with no entries, as the transcript shows it.
std::string EmptyProgress(const std::string& number, const std::string& name) {
  // The caller pads both texts: the number to 4 characters and the name to 29, each with blanks on
  // the left. In the list the number has zeros and the name has its blanks on the right.
  return " Area " + number + " [" + name + "] -      0 kbytes in   0 files\n";
}

// An area's number is its place in the file, so skipped records count too: Games is 3 although it
// is the first one listed. An area needs both a name and its bit. Records 1 and 4 have the bit but
// no name, 2 and 6 have a name but no bit. An empty listing path does not skip the area; number 5
// still gets its header, footer and progress line.
TEST(WalkAreas, NumbersEveryRecordAndSkipsNamelessAndExcludedOnes) {
  WalkRun w;
  w.OpenAllfiles();
  w.dir.Write("EMPTY.LST", "");
  std::string records;
  records += AreaRecord("", "EMPTY.LST", "C:\\X");              // 1: no area, bit set
  records += AreaRecord("Excluded", "EMPTY.LST", "C:\\X");      // 2: bit clear
  records += AreaRecord("Games", "EMPTY.LST", "C:\\GAMES");     // 3
  records += AreaRecord("", "", "");                            // 4
  records += AreaRecord("No listing", "", "C:\\NOLIST");        // 5: empty listing path
  records += AreaRecord("Skipped", "EMPTY.LST", "C:\\X");       // 6: bit clear
  records += AreaRecord("Utilities", "EMPTY.LST", "C:\\UTIL");  // 7
  w.WriteAreas(records);
  for (std::uint16_t n : {std::uint16_t{1}, std::uint16_t{3}, std::uint16_t{4}, std::uint16_t{5}, std::uint16_t{7}}) common::SetAreaIncluded(w.run.settings.includeSet, n);

  lister::WalkAreas(lister::WalkOf(w.run), w.run.stats);

  EXPECT_EQ(w.Allfiles(), HeaderBox("0003", "Games" + std::string(24, ' ')) + EmptyFooter() +
                              HeaderBox("0005", "No listing" + std::string(19, ' ')) +
                              EmptyFooter() +
                              HeaderBox("0007", "Utilities" + std::string(20, ' ')) +
                              EmptyFooter());
  EXPECT_EQ(w.screen.transcript(), EmptyProgress("   3", std::string(24, ' ') + "Games") +
                                       EmptyProgress("   5", std::string(19, ' ') + "No listing") +
                                       EmptyProgress("   7", std::string(20, ' ') + "Utilities"));
  EXPECT_EQ(w.run.stats.totalFiles, 0);
  EXPECT_EQ(w.run.stats.totalKbytes, 0);
}

TEST(WalkAreas, ProgressLineColoursAndLongNames) {
  WalkRun w;
  w.OpenAllfiles();
  const std::string longName(35, 'N');
  w.WriteAreas(AreaRecord("Games", "", "C:\\G") + AreaRecord(longName, "", "C:\\N"));
  common::SetAreaIncluded(w.run.settings.includeSet, 1);
  common::SetAreaIncluded(w.run.settings.includeSet, 2);
  lister::WalkAreas(lister::WalkOf(w.run), w.run.stats);

  // Colour of each run of columns of the first screen row, by the table of the line.
  struct Span {
    int from, to;  // 1-based, inclusive
    std::uint8_t colour;
  };
  // The spans follow the parts of the line: " Area ", the number, " [", the name, "]", " - ", the
  // kilobytes, " kbytes in ", the file count and " files". They cover columns 1 to 71 without a
  // gap.
  const Span spans[] = {{1, 6, 15},   {7, 10, 14},  {11, 12, 10}, {13, 41, 7},  {42, 42, 10},
                        {43, 45, 15}, {46, 51, 11}, {52, 62, 3},  {63, 65, 11}, {66, 71, 3}};
  const console::CellGrid& grid = w.screen.grid();
  for (const Span& s : spans) {
    for (int x = s.from; x <= s.to; ++x) {
      // The grid counts from 0 and the spans from 1. The mask keeps the low four bits, the text
      // colour, and leaves the background out of the comparison.
      EXPECT_EQ(grid.At(x - 1, 0).attr & 0x0F, s.colour) << "column " << x;
    }
  }
  // Index 71 is column 72, the first one after the text.
  EXPECT_EQ(grid.At(71, 0).ch, ' ');  // the line is 71 characters long
  // The long name stands whole on the screen, and whole in the 85-character title line.
  EXPECT_EQ(w.screen.transcript(), EmptyProgress("   1", std::string(24, ' ') + "Games") +
                                       EmptyProgress("   2", longName));
  std::vector<std::string> lines = Lines(w.Allfiles());
  // Two areas without entries, each with five header and five footer lines. Index 12 is thus the
  // third line of the second header, its title line, which grows from 79 to 85 because the name is
  // 6 characters over its field of 29.
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[12].size(), 85u);
}

// The number in brackets is the download count, and downloaded bytes are size times count:
// THREE.ZIP gives 1200 * 3 = 3600, or 3 kilobytes. DISK.ZIP has no count in its listing and adds 2
// kilobytes but no downloads.
TEST(WalkAreas, HandsTheListingOverAndAddsEachAreaCutToKilobytes) {
  WalkRun w;
  w.OpenAllfiles();
  w.dir.Write("A1.LST", "ONE.ZIP 600 01-02-95 [1] First\r\n");
  w.dir.Write("A2.LST", "TWO.ZIP 600 01-02-95 [1] Second\r\n");
  w.dir.Write("A3.LST", "THREE.ZIP 1200 01-02-95 [3] Third\r\n");
  // Disk format: the size comes from C:\FILES\UTIL\DISK.ZIP, so the directory needs its
  // backslash added.
  w.dir.Write("A4.LST", "DISK.ZIP Fourth\r\n");
  w.dir.Write("FILES/UTIL/DISK.ZIP", std::string(2048, 'd'));
  w.WriteAreas(AreaRecord("One", "A1.LST", "C:\\ONE") + AreaRecord("Two", "A2.LST", "C:\\TWO") +
               AreaRecord("Three", "A3.LST", "C:\\THREE") +
               AreaRecord("Four", "A4.LST", "C:\\FILES\\UTIL", 0));
  for (std::uint16_t n = 1; n <= 4; ++n) common::SetAreaIncluded(w.run.settings.includeSet, n);

  lister::WalkAreas(lister::WalkOf(w.run), w.run.stats);

  EXPECT_EQ(w.run.stats.totalKbytes, 0 + 0 + 1 + 2);
  EXPECT_EQ(w.run.stats.totalFiles, 4);
  EXPECT_EQ(w.run.stats.downloadedKbytes, 0 + 0 + 3 + 0);
  EXPECT_EQ(w.run.stats.totalDownloads, 5);
  const std::string list = w.Allfiles();
  // Areas One and Two have the same footer, so this search is met by either of them.
  EXPECT_NE(list.find(FooterBox("0 kbytes in 1 files" + std::string(9, ' '),
                                std::string(10, ' ') + "0 downloaded kbytes in 1 downloads")),
            std::string::npos);
  EXPECT_NE(list.find(FooterBox("1 kbytes in 1 files" + std::string(9, ' '),
                                std::string(10, ' ') + "3 downloaded kbytes in 3 downloads")),
            std::string::npos);
  EXPECT_NE(list.find(FooterBox("2 kbytes in 1 files" + std::string(9, ' '),
                                std::string(10, ' ') + "0 downloaded kbytes in 0 downloads")),
            std::string::npos);
  // Each area's entries stand between its header and its footer.
  std::size_t header = list.find(HeaderBox("0003", "Three" + std::string(24, ' ')));
  std::size_t entry = list.find("THREE.ZIP");
  std::size_t footer = list.find("1 kbytes in 1 files");
  // A text that is not found gives npos, the largest value, so a missing header or entry fails
  // these comparisons. A missing footer would pass here, but the search for the whole box above
  // covers it.
  EXPECT_LT(header, entry);
  EXPECT_LT(entry, footer);
  EXPECT_NE(w.screen.transcript().find(" Area    3 [" + std::string(24, ' ') +
                                       "Three] -      1 kbytes in   1 files\n"),
            std::string::npos)
      << w.screen.transcript();
}

// An area file of zero length is a normal end, not an error: no boxes, no progress lines and
// totals that stay at zero.
TEST(WalkAreas, EmptyAreaFileGivesNothing) {
  WalkRun w;
  w.OpenAllfiles();
  w.WriteAreas("");
  lister::WalkAreas(lister::WalkOf(w.run), w.run.stats);
  EXPECT_EQ(w.Allfiles(), "");
  EXPECT_EQ(w.screen.transcript(), "");
  EXPECT_EQ(w.run.stats.totalKbytes, 0);
  EXPECT_EQ(w.run.stats.totalFiles, 0);
}

TEST(WalkAreas, PartialLastRecordEndsWithError100AfterTheWholeOnes) {
  WalkRun w;
  w.OpenAllfiles();
  // The second record is cut to its first 100 bytes. Its bit is set below, so only the failed read
  // keeps it out of the list.
  w.WriteAreas(AreaRecord("Games", "", "C:\\G") + AreaRecord("Cut", "", "C:\\C").substr(0, 100));
  common::SetAreaIncluded(w.run.settings.includeSet, 1);
  common::SetAreaIncluded(w.run.settings.includeSet, 2);
  auto ended = walk_test::ExpectRunEnd([&] { lister::WalkAreas(lister::WalkOf(w.run), w.run.stats); });
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exitCode, 100);
  // rfind with position 0 tests for a prefix; the place named after "at" is left open.
  EXPECT_EQ(ended->report.rfind("Runtime error 100 at ", 0), 0u) << ended->report;
  // The area before the broken record keeps its complete boxes, so the walk handles each record
  // before it reads the next.
  EXPECT_EQ(w.Allfiles(), HeaderBox("0001", "Games" + std::string(24, ' ')) + EmptyFooter());
}

TEST(WalkAreas, MissingAreaFileEndsWithError2) {
  WalkRun w;
  w.OpenAllfiles();
  // Only another file is written here and WriteAreas is not called, so the walk finds no area file
  // to open.
  w.dir.Write("PB/TIMELOG.PRO", "");
  auto ended = walk_test::ExpectRunEnd([&] { lister::WalkAreas(lister::WalkOf(w.run), w.run.stats); });
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exitCode, 2);
  // The report pads the code to three digits, while the exit code is the plain number 2.
  EXPECT_EQ(ended->report.rfind("Runtime error 002 at ", 0), 0u) << ended->report;
}

}  // namespace
