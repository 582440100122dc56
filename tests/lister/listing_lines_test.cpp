/*
 * Feeds small area listings to lister::ProcessAreaListing and compares the two lists, the area
 * totals and the log with text worked out by hand. The tests build a ListingRun, which brings a
 * temporary folder, an open Allfiles list and a clock fixed at noon on 23 May 1996; Newfiles takes
 * part once OpenNewfiles has been called, before the listing is processed. Size and date come from
 * the listing line under kInListing and from the file under kFromDisk. Expected entries share one
 * layout: name padded to 12, two blanks, size right-aligned in 7, two blanks, date, counter, three
 * transfer times.
 */
#include "lister/lists/listing_lines.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/lister/listing_fixture.h"
#include "tests/support/reference_listing.h"
#include "tests/support/file_times.h"

namespace {

using common::ShortString;
using listing_test::ExpectRunEnd;
using listing_test::kFromDisk;
using listing_test::kIndent;
using listing_test::kInListing;
using listing_test::Lines;
using listing_test::ListingRun;

// The times of a size that takes no whole second even at the slowest rate: 231 / 232 is 0. A size
// that is not a number counts as 0 and gets the same text.
constexpr std::string_view kNoTime = "(2k4-00:00 / 14k4-00:00 / 19k2-00:00)";

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

using testing_support::SetModifiedNoon;

// Sizes are divided by 232, 1650 and 2250 bytes a second, cut to whole seconds and shown as
// minutes and seconds: 202574 gives 873, 122 and 90 seconds, so 14:33, 02:02 and 01:30. The
// counter is printed with at least three digits, so [12] becomes [012].
TEST(ProcessAreaListing, WorkedExampleOfSizeFormat1) {
  ListingRun t;
  t.dir.Write("FILES.BBS", "EXAMPLE.ZIP 202574 02-01-93 [12] Example archive of text files\r\n");
  lister::AreaTotals totals;
  lister::ProcessAreaListing(lister::WalkOf(t.run), t.Host("FILES.BBS"), "\\", kInListing, totals);
  EXPECT_EQ(t.Allfiles(),
            Lines({"EXAMPLE.ZIP    202574  02-01-93 [012] (2k4-14:33 / 14k4-02:02 / 19k2-01:30)",
                   kIndent + "Example archive of text files"}));
  EXPECT_EQ(totals.files, 1);
  EXPECT_EQ(totals.bytes, 202'574);
  EXPECT_EQ(totals.downloads, 12);
  EXPECT_EQ(totals.downloadedBytes, 12 * 202'574);
}

// Three lines count as files: the dashes, A.ZIP and B.ZIP. A.ZIP alone has a numeric size, so
// bytes is 10, and the 7 downloads of B.ZIP times size 0 leave downloadedBytes at 0. The dashes
// have no date, which leaves three blanks before their counter: two in front of the empty date and
// one behind it.
TEST(ProcessAreaListing, LineKindsOfOneListing) {
  ListingRun t;
  t.dir.Write("FILES.BBS",
              "\r\n"
              "------- ------\r\n"             // an entry line whatever it holds
              "A.ZIP 10 01-02-96\r\n"          // no counter, no description
              "   indented text\r\n"           // kept as written
              "+  plus text\r\n"
              "  | pipe text\r\n"
              "\r\n"
              "B.ZIP x 01-02-96 [7] two  blanks\n"  // a lone LF is part of the line
              "stays\r\n");
  lister::AreaTotals totals;
  lister::ProcessAreaListing(lister::WalkOf(t.run), t.Host("FILES.BBS"), "\\", kInListing, totals);
  EXPECT_EQ(t.Allfiles(),
            Lines({"",
                   "-------" + Blanks(8) + "------" + Blanks(3) + "[000] " + std::string(kNoTime),
                   "A.ZIP" + Blanks(14) + "10  01-02-96 [000] " + std::string(kNoTime),
                   "   indented text",
                   kIndent + "plus text",
                   kIndent + "pipe text",
                   "",
                   "B.ZIP" + Blanks(15) + "x  01-02-96 [007] " + std::string(kNoTime),
                   kIndent + "two  blanks\nstays"}));
  EXPECT_EQ(totals.files, 3);
  EXPECT_EQ(totals.bytes, 10);
  EXPECT_EQ(totals.downloads, 7);
  EXPECT_EQ(totals.downloadedBytes, 0);
}

TEST(ProcessAreaListing, EmptyLinesOnlyCountNothing) {
  ListingRun t;
  t.OpenNewfiles(7);
  t.dir.Write("FILES.BBS", "\r\n\r\n\r\n");
  lister::AreaTotals totals;
  // Empty lines are copied to Allfiles but are no entries, so they start no area box in the open
  // Newfiles list.
  lister::ProcessAreaListing(lister::WalkOf(t.run), t.Host("FILES.BBS"), "\\", kInListing, totals);
  EXPECT_EQ(t.Allfiles(), "\r\n\r\n\r\n");
  EXPECT_EQ(t.Newfiles(), "");
  EXPECT_EQ(totals.files, 0);
}

TEST(ProcessAreaListing, EmptyListingPathListsNothingAndLogsNothing) {
  ListingRun t;
  t.OpenNewfiles(7);
  lister::AreaTotals totals;
  // An empty path means there is nothing to list and the run goes on, unlike a path to a missing
  // listing, which ends it.
  lister::ProcessAreaListing(lister::WalkOf(t.run), "", "\\", kFromDisk, totals);
  EXPECT_EQ(t.Allfiles(), "");
  EXPECT_EQ(t.Newfiles(), "");
  EXPECT_EQ(totals.files, 0);
  EXPECT_FALSE(std::filesystem::exists(t.dir / "Lorvane.LOG"));
}

TEST(ProcessAreaListing, ListingThatCannotBeOpenedEndsTheRun) {
  ListingRun t;
  lister::AreaTotals totals;
  // ExpectRunEnd turns the end of the run into a value that can be examined. Code 2 is the DOS
  // error for a file not found, and the report writes it with three digits.
  auto ended = ExpectRunEnd([&] {
    lister::ProcessAreaListing(lister::WalkOf(t.run), t.Host("NOSUCH.BBS"), "\\", kInListing, totals);
  });
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exitCode, 2);
  EXPECT_EQ(ended->report.substr(0, 18), "Runtime error 002 ");
}

TEST(ProcessAreaListing, ListingPathGoesThroughTheDosPathRules) {
  ListingRun t;
  // Below a folder that the resolver has not scanned yet: its scans are cached.
  t.dir.Write("pb/Area1/Files.Bbs", "X.ZIP 5 01-01-96 x\r\n");
  lister::AreaTotals totals;
  auto ended = ExpectRunEnd([&] {
    // The path mixes host slashes with backslashes and differs in case from the names on disk, so
    // the entry is found only if both are resolved.
    lister::ProcessAreaListing(lister::WalkOf(t.run), ShortString(t.dir.str() + "\\pb\\AREA1\\FILES.BBS"), "\\", kInListing,
                               totals);
  });
  // The report is read only when this check fails, which is exactly when ended holds a value.
  EXPECT_FALSE(ended.has_value()) << ended->report;
  EXPECT_EQ(totals.files, 1);
}

TEST(ProcessAreaListing, MissingFileOnDisk) {
  ListingRun t;
  // A window of 30000 days is over 82 years, so an empty Newfiles list shows that the entry is
  // kept out for being missing, not for its age.
  t.OpenNewfiles(30'000);
  t.dir.Write("FILES.BBS", "GONE.ZIP [7] Lost archive\r\n");
  ShortString fileDir = ShortString(t.Host("files")) + "\\";
  lister::AreaTotals totals;
  lister::ProcessAreaListing(lister::WalkOf(t.run), t.Host("FILES.BBS"), fileDir, kFromDisk, totals);
  // MISSING fills the seven columns of the size and the question marks those of the date. They are
  // written with a backslash because two question marks and a dash form a trigraph in older C++
  // standards.
  EXPECT_EQ(t.Allfiles(), Lines({"GONE.ZIP      MISSING  ?\?-?\?-?\? [007] " + std::string(kNoTime),
                                 kIndent + "Lost archive"}));
  // Never new, however wide the window.
  EXPECT_EQ(t.Newfiles(), "");
  // A missing file still counts as a file with its 7 downloads; its size counts as 0.
  EXPECT_EQ(totals.files, 1);
  EXPECT_EQ(totals.bytes, 0);
  EXPECT_EQ(totals.downloads, 7);
  EXPECT_EQ(totals.downloadedBytes, 0);
  std::string log = t.Log();
  std::string expected = "> 12:00:00  Missing file found: " + fileDir.str() + "GONE.ZIP\r\n";
  // Only the end of the log is compared, as other text may stand before it. This check must come
  // first: with a shorter log the subtraction below would wrap and substr would throw.
  ASSERT_GE(log.size(), expected.size()) << log;
  EXPECT_EQ(log.substr(log.size() - expected.size()), expected);
}

// A listed name is a name in the area's folder: one that would reach elsewhere is not looked
// up, and an entry there that is no plain file (a FIFO would block, a folder is no file)
// counts as missing too.
TEST(ProcessAreaListing, NamesThatReachOutsideAndEntriesThatAreNoFilesAreMissing) {
  ListingRun t;
  // The lengths 4321 and 4322 act as markers: either number in Allfiles would show that a name had
  // been followed out of the area's folder or into its subfolder.
  t.dir.Write("SECRET.DAT", std::string(4321, 's'));
  t.dir.Write("files/sub/INNER.ZIP", std::string(4322, 'i'));
  std::filesystem::create_directories(t.dir / "files/FOLDER.ZIP");
  ASSERT_EQ(::mkfifo((t.dir / "files/PIPE.ZIP").c_str(), 0666), 0);
  const std::vector<std::string> names = {"..\\SECRET.DAT", "sub\\INNER.ZIP", "sub/INNER.ZIP",
                                          "..", ".", "PIPE.ZIP", "FOLDER.ZIP"};
  std::string listing;
  // No size or date follows the name in this format, so the next word is already the description.
  for (const std::string& name : names) listing += name + " Described\r\n";
  t.dir.Write("FILES.BBS", listing);
  ShortString fileDir = ShortString(t.Host("files")) + "\\";
  lister::AreaTotals totals;
  auto started = std::chrono::steady_clock::now();
  lister::ProcessAreaListing(lister::WalkOf(t.run), t.Host("FILES.BBS"), fileDir, kFromDisk, totals);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_EQ(totals.files, static_cast<int>(names.size()));
  EXPECT_EQ(totals.bytes, 0);
  std::string all = t.Allfiles();
  EXPECT_EQ(all.find("4321"), std::string::npos);
  EXPECT_EQ(all.find("4322"), std::string::npos);
  // The entry lines in listing order: each the name as listed, blanks, then the missing size.
  std::vector<std::string> entries;
  for (std::size_t at = 0; at < all.size();) {
    std::size_t end = all.find("\r\n", at);
    // Description lines begin with the indent, so a first character that is not a blank marks an
    // entry. The step past the line end relies on every line closing with CR LF.
    if (all[at] != ' ') entries.push_back(all.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(entries.size(), names.size()) << all;
  std::string log = t.Log();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    // The blank after the name is compared too, so that "." cannot pass for "..".
    ASSERT_EQ(entries[i].substr(0, name.size() + 1), name + " ") << entries[i];
    // The number of blanks depends on the name: 12 after "..", but 2 after the 13 characters of
    // "sub/INNER.ZIP". The 18 characters compared next are MISSING, two blanks, the 8 of the date
    // and one blank.
    std::size_t field = entries[i].find_first_not_of(' ', name.size());
    EXPECT_EQ(entries[i].substr(field, 18), "MISSING  ?\?-?\?-?\? ") << entries[i];
    EXPECT_NE(log.find("Missing file found: " + fileDir.str() + name + "\r\n"), std::string::npos)
        << name << "\n" << log;
  }
}

TEST(ProcessAreaListing, FileOnDiskGivesLengthAndDayFirstDate) {
  ListingRun t;
  t.OpenNewfiles(7);
  std::filesystem::path file = t.dir.Write("files/HERE.ZIP", std::string(1234, 'h'));
  // The date is set after the write, which stamps the file with the present time. 5 March lies
  // well outside the 7 days before 23 May.
  SetModifiedNoon(file, 1996, 3, 5);
  // The length is 14157, which is 61 whole seconds at 232 a second with 5 bytes left over. The
  // remainder is dropped and the seconds carry into a minute: 01:01.
  std::filesystem::path today = t.dir.Write("files/Today.Txt", std::string(232 * 61 + 5, 't'));
  SetModifiedNoon(today, 1996, 5, 23);
  // Names are matched on disk without regard to case and written as the listing has them.
  t.dir.Write("FILES.BBS", "here.zip Old one\r\n"
                           "TODAY.TXT [3] New one\r\n");
  lister::AreaTotals totals;
  totals.areaName = "Disk area";
  totals.areaNumber = 9;
  lister::ProcessAreaListing(lister::WalkOf(t.run), t.Host("FILES.BBS"), ShortString(t.Host("files")) + "\\", kFromDisk,
                             totals);
  std::string newEntry =
      "TODAY.TXT" + Blanks(7) + "14157  23-05-96 [003] (2k4-01:01 / 14k4-00:08 / 19k2-00:06)";
  EXPECT_EQ(t.Allfiles(),
            Lines({"here.zip" + Blanks(9) + "1234  05-03-96 [000] (2k4-00:05 / 14k4-00:00 / 19k2-00:00)",
                   kIndent + "Old one", newEntry, kIndent + "New one"}));
  EXPECT_EQ(totals.files, 2);
  EXPECT_EQ(totals.bytes, 1234 + 14157);
  EXPECT_EQ(totals.downloadedBytes, 3 * 14157);
  EXPECT_FALSE(std::filesystem::exists(t.dir / "Lorvane.LOG"));

  std::string header = reference_listing::Joined(reference_listing::AreaHeader("Disk area", 9));
  std::string newfiles = t.Newfiles();
  // The compared part ends with the entry's CR LF, so the area header must open the list and the
  // new entry must follow it directly.
  EXPECT_EQ(newfiles.substr(0, header.size() + newEntry.size() + 2), header + newEntry + "\r\n");
  EXPECT_NE(newfiles.find(newEntry + "\r\n" + kIndent + "New one\r\n"), std::string::npos);
  EXPECT_EQ(newfiles.find("here.zip"), std::string::npos);
  // 14157 / 1024 is 13 whole kbytes. With the 1234 bytes of here.zip the footer would show 15, so
  // it must keep its own sums apart from totals.
  EXPECT_NE(newfiles.find("13 kbytes in 1 files"), std::string::npos);
}

TEST(ProcessAreaListing, SparseFileOfThreeGibibytesShowsItsWholeLength) {
  ListingRun t;
  std::filesystem::path big = t.dir.Write("files/BIG.ISO", "");
  // This sets the length without writing the bytes. 3221225472 is above 2147483647, the largest
  // signed 32-bit number, so sizes and sums need a wider type. The date is set afterwards because
  // resizing changes the modification time.
  std::filesystem::resize_file(big, 3ULL << 30);
  SetModifiedNoon(big, 2026, 12, 22);
  t.dir.Write("FILES.BBS", "BIG.ISO [2] Disc image\r\n");
  lister::AreaTotals totals;
  lister::ProcessAreaListing(lister::WalkOf(t.run), t.Host("FILES.BBS"), ShortString(t.Host("files")) + "\\", kFromDisk,
                             totals);
  // Ten digits overrun the seven columns of the size and push the rest of the line to the right.
  // Even at 2250 a second the transfer takes over a million seconds, so each time shows its limit,
  // 99:99.
  EXPECT_EQ(t.Allfiles(),
            Lines({"BIG.ISO" + Blanks(7) + "3221225472  22-12-26 [002] (2k4-99:99 / 14k4-99:99 / 19k2-99:99)",
                   kIndent + "Disc image"}));
  EXPECT_EQ(totals.bytes, 3'221'225'472LL);
  EXPECT_EQ(totals.downloadedBytes, 2 * 3'221'225'472LL);
}

// Ten files of which only the fourth is within the window; continuation lines follow it.
TEST(ProcessAreaListing, OneNewFileAmongTen) {
  ListingRun t;
  t.OpenNewfiles(7);
  std::string listing;
  for (int i = 1; i <= 10; ++i) {
    // Dates in a listing are month first and are printed unchanged. 05-22-96 is one day before the
    // clock's date; the others fall between 01-10, for i = 10, and 01-19.
    std::string date = i == 4 ? "05-22-96" : "01-1" + std::to_string(i % 10) + "-96";
    listing += "F" + std::to_string(i) + ".ZIP 2048 " + date + " [3] File number " +
               std::to_string(i) + "\r\n";
    // These lines are absent from the expected Newfiles text: only the description on the entry
    // line itself goes there with the entry.
    if (i == 4) listing += "+ more about four\r\n   | and still more\r\n";
  }
  t.dir.Write("FILES.BBS", listing);
  lister::AreaTotals totals;
  totals.areaName = "Mixed area";
  totals.areaNumber = 12;
  lister::ProcessAreaListing(lister::WalkOf(t.run), t.Host("FILES.BBS"), "\\", kInListing, totals);
  EXPECT_EQ(totals.files, 10);
  EXPECT_EQ(totals.bytes, 20'480);

  // The boxes of the walk around that one entry, the footer counting it alone.
  namespace ref = reference_listing;
  // The footer covers the new file alone: 2048 bytes and 3 * 2048 = 6144 downloaded bytes, shown
  // as 2 and 6 kbytes, while totals holds all ten files.
  ref::Totals newOnly;
  newOnly.bytes = 2048;
  newOnly.files = 1;
  newOnly.downloadedBytes = 3 * 2048;
  newOnly.downloads = 3;
  const std::string expected =
      ref::Joined(ref::AreaHeader("Mixed area", 12)) +
      Lines({"F4.ZIP" + Blanks(11) + "2048  05-22-96 [003] (2k4-00:08 / 14k4-00:01 / 19k2-00:00)",
             kIndent + "File number 4"}) +
      ref::Joined(ref::AreaFooter(newOnly));
  std::string newfiles = t.Newfiles();
  EXPECT_EQ(newfiles, expected);
  EXPECT_NE(newfiles.find("0012"), std::string::npos);
  EXPECT_NE(newfiles.find("Mixed area"), std::string::npos);
  EXPECT_NE(newfiles.find("2 kbytes in 1 files"), std::string::npos);
  EXPECT_NE(newfiles.find("6 downloaded kbytes in 3 downloads"), std::string::npos);
}

TEST(ProcessAreaListing, AreaWithoutNewFilesLeavesNoTraceInNewfiles) {
  ListingRun t;
  t.OpenNewfiles(7);
  t.dir.Write("OLD.BBS", "OLD.ZIP 1 01-01-90 old\r\n");
  t.dir.Write("NEW.BBS", "OLD2.ZIP 1 01-01-90 old\r\nNEW.ZIP 1 05-23-96 new\r\n");
  lister::AreaTotals first;
  first.areaName = "Old area";
  lister::ProcessAreaListing(lister::WalkOf(t.run), t.Host("OLD.BBS"), "\\", kInListing, first);
  // The list is flushed and not closed because the second area writes to it as well. Its being
  // empty here shows that an area's header is held back until the area has a new entry.
  EXPECT_TRUE(t.run.lists.newfiles.Flush() == 0);
  EXPECT_EQ(testing_support::TempDir::Read(t.dir / "NEWFILES.TXT"), "");
  lister::AreaTotals second;
  second.areaName = "New area";
  // OLD2.ZIP comes first in this listing, so the header has to wait past an old entry and still be
  // written before NEW.ZIP.
  lister::ProcessAreaListing(lister::WalkOf(t.run), t.Host("NEW.BBS"), "\\", kInListing, second);
  std::string newfiles = t.Newfiles();
  EXPECT_EQ(newfiles.find("Old area"), std::string::npos);
  std::size_t header = newfiles.find("New area");
  std::size_t entry = newfiles.find("NEW.ZIP");
  ASSERT_NE(header, std::string::npos);
  ASSERT_NE(entry, std::string::npos);
  EXPECT_LT(header, entry);
  EXPECT_EQ(newfiles.find("OLD2.ZIP"), std::string::npos);
}

// A run that passes midnight judges the entries after it by the new date.
class MidnightClock final : public dos::Clock {
 public:
  // The first call gives 23 May 23:59:59 and later calls give 24 May 00:00:00, so the number and
  // order of readings decide what a test sees.
  dos::LocalDateTime Now() const override {
    dos::LocalDateTime now;
    now.year = 1996;
    now.month = 5;
    now.day = calls_++ == 0 ? 23 : 24;
    now.hour = now.day == 23 ? 23 : 0;
    now.minute = now.second = now.day == 23 ? 59 : 0;
    return now;
  }
  std::int32_t Ticks() const override { return 0; }
  // Every reading may differ from the last.
  std::int64_t ReadingMark() const override { return kNoMark; }

 private:
  // Mutable because Now is const but must remember that it has been called.
  mutable int calls_ = 0;
};

TEST(ProcessAreaListing, ReadsTheClockAfreshForEveryEntry) {
  ListingRun t;
  MidnightClock clock;
  // A second run with its own clock and lists, using the folder and paths of t. FIRST.ZIP must be
  // judged by the clock's first reading; one taken earlier, by this constructor or by Create,
  // would use up 23 May and make the entry old.
  lister::RunState run(t.paths, clock, listing_test::NoEnvironment());
  ASSERT_EQ(run.lists.allfiles.Create(t.paths, t.Host("A2.TXT")), 0);
  common::SetNameText(run.settings.setup.NewfilesFileName, "N2.TXT");
  // With a window of 1 a file is new only on its own date: 05-23-96 is 0 days old at the first
  // reading and 1 day old at the next, which is already outside.
  run.settings.setup.DaysInNewfiles = 1;
  ASSERT_EQ(run.lists.newfiles.Create(t.paths, t.Host("N2.TXT")), 0);
  t.dir.Write("FILES.BBS", "FIRST.ZIP 1 05-23-96 x\r\nSECOND.ZIP 1 05-23-96 y\r\n");
  lister::AreaTotals totals;
  lister::ProcessAreaListing(lister::WalkOf(run), t.Host("FILES.BBS"), "\\", kInListing, totals);
  ASSERT_EQ(run.lists.newfiles.Close(), 0);
  std::string newfiles = testing_support::TempDir::Read(t.dir / "N2.TXT");
  EXPECT_NE(newfiles.find("FIRST.ZIP"), std::string::npos);
  EXPECT_EQ(newfiles.find("SECOND.ZIP"), std::string::npos);
}

// Sizes and counters of every length count as the numbers they write; what is not a number
// counts 0.
TEST(ProcessAreaListing, SizesAndCountersOfEveryLength) {
  ListingRun t;
  // Leading zeros, a plus sign and $ for hex are accepted in sizes, so B counts 12, G 5 and H 16,
  // while 1234567x counts 0 and not its leading digits. Counters are stricter: [1x], [-3], [] and
  // the unclosed [7 add no downloads.
  t.dir.Write("FILES.BBS",
              "A 7 01-01-96 [9] d\r\n"
              "B 00000012 01-01-96 [0042] d\r\n"
              "C 12345678 01-01-96 [12345678] d\r\n"
              "D 99999999 01-01-96 d\r\n"
              "E 123456789 01-01-96 [1x] d\r\n"
              "F 1234567x 01-01-96 [-3] d\r\n"
              "G +5 01-01-96 [] d\r\n"
              "H $10 01-01-96 [7 d\r\n");
  lister::AreaTotals totals;
  lister::ProcessAreaListing(lister::WalkOf(t.run), t.Host("FILES.BBS"), "\\", kInListing, totals);
  EXPECT_EQ(totals.files, 8);
  EXPECT_EQ(totals.bytes, 7 + 12 + 12'345'678 + 99'999'999 + 123'456'789 + 5 + 16);
  EXPECT_EQ(totals.downloads, 9 + 42 + 12'345'678);
  // 12345678 squared is about 1.5 * 10^14 and needs 64 bits; the LL suffix makes the expected
  // product that wide.
  EXPECT_EQ(totals.downloadedBytes, 9 * 7 + 42 * 12 + 12'345'678LL * 12'345'678);
}

}  // namespace

namespace {

// One listing with all it must produce. There is no field for downloaded bytes: a row has at most
// one counted entry, so the loop can take downloads * bytes.
struct EdgeCase {
  std::string listing;
  std::vector<std::string> lines;  // the Allfiles list, each line without its CR LF
  std::int64_t files;
  std::int64_t bytes;
  std::int64_t downloads;
};

// PrintToString uses this to name the row in a failure. The text is cut at 60 characters because
// some listings run to about 300.
std::ostream& operator<<(std::ostream& out, const EdgeCase& c) {
  return out << '"' << c.listing.substr(0, 60) << "\" (" << c.listing.size() << " bytes)";
}

// Times of 100 minutes or more show as 99:99: 9899999 / 1650 is 5999 seconds, or 99:59, and
// 9900000 / 1650 is 6000, past the limit. Negative times show the same: -232 / 232 is -1 and gives
// 99:99, while -231 / 232 is 0 and gives 00:00.
std::string Times(std::string_view at2k4, std::string_view at14k4, std::string_view at19k2) {
  return reference_listing::TimesFrame(std::string(at2k4), std::string(at14k4), std::string(at19k2));
}

// Size format 1 at the edges of each field: sizes of 7, 8 and 9 characters, signed and hex
// sizes, counters without an end, names and dates of other lengths, lines cut at 255 by the
// reading and again as list lines, many blanks and NUL bytes in descriptions, a Ctrl-Z.
TEST(ProcessAreaListing, EntryLinesAtTheEdgesOfTheirFields) {
  const std::string none(kNoTime);
  const std::string d = "01-01-96";
  // List lines end at 255 bytes: the indent of 32 leaves 223 for a long word. The row of 240 N is
  // read up to its [5], 240 + 15 bytes, so the 5 downloads count but the description is lost; its
  // entry has room for 4 characters of the date. NUL is ordinary text, so that row states its
  // length, 20. Ctrl-Z ends the listing, so L is not counted; its literal is split because c and d
  // would extend the hex escape.
  for (const EdgeCase& c : std::initializer_list<EdgeCase>{
           {"A.ZIP 1234567 01-01-96 d\r\n",
            {"A.ZIP" + Blanks(9) + "1234567  " + d + " [000] " + Times("88:41", "12:28", "09:08"),
             kIndent + "d"},
            1, 1'234'567, 0},
           {"B 12345678 01-01-96 d\r\n",
            {"B" + Blanks(13) + "12345678  " + d + " [000] " + Times("99:99", "99:99", "91:26"),
             kIndent + "d"},
            1, 12'345'678, 0},
           {"C 123456789 01-01-96\r\n",
            {"C" + Blanks(13) + "123456789  " + d + " [000] " + Times("99:99", "99:99", "99:99")},
            1, 123'456'789, 0},
           {"D +5 01-01-96\r\n", {"D" + Blanks(18) + "+5  " + d + " [000] " + none}, 1, 5, 0},
           // Divisions cut towards zero: a size above minus the rate takes no second.
           {"E -232 01-01-96\r\n",
            {"E" + Blanks(16) + "-232  " + d + " [000] " + Times("99:99", "00:00", "00:00")},
            1, -232, 0},
           {"F -231 01-01-96\r\n", {"F" + Blanks(16) + "-231  " + d + " [000] " + none}, 1, -231, 0},
           {"G -2250 01-01-96\r\n",
            {"G" + Blanks(15) + "-2250  " + d + " [000] " + Times("99:99", "99:99", "99:99")},
            1, -2'250, 0},
           {"H $FF 01-01-96\r\n",
            {"H" + Blanks(17) + "$FF  " + d + " [000] " + Times("00:01", "00:00", "00:00")},
            1, 255, 0},
           {"I $ 01-01-96\r\n", {"I" + Blanks(19) + "$  " + d + " [000] " + none}, 1, 0, 0},
           {"J 9899999 01-01-96\r\n",
            {"J" + Blanks(13) + "9899999  " + d + " [000] " + Times("99:99", "99:59", "73:19")},
            1, 9'899'999, 0},
           {"K 9900000 01-01-96\r\n",
            {"K" + Blanks(13) + "9900000  " + d + " [000] " + Times("99:99", "99:99", "73:20")},
            1, 9'900'000, 0},
           {"L 1 01-01-96 [ desc\r\n",
            {"L" + Blanks(19) + "1  " + d + " [000] " + none, kIndent + "desc"}, 1, 1, 0},
           {"M 1 01-01-96 [] desc\r\n",
            {"M" + Blanks(19) + "1  " + d + " [000] " + none, kIndent + "desc"}, 1, 1, 0},
           {"N 1 01-01-96 [12 desc\r\n",
            {"N" + Blanks(19) + "1  " + d + " [000] " + none, kIndent + "desc"}, 1, 1, 0},
           {"O 1 01-01-96 [1234567890] desc\r\n",
            {"O" + Blanks(19) + "1  " + d + " [1234567890] " + none, kIndent + "desc"}, 1, 1,
            1'234'567'890},
           {"VERYLONGNAME.ZIP 1 01-01-96\r\n",
            {"VERYLONGNAME.ZIP" + Blanks(8) + "1  " + d + " [000] " + none}, 1, 1, 0},
           {"P 1 1-1-96 d\r\n", {"P" + Blanks(19) + "1  1-1-96 [000] " + none, kIndent + "d"}, 1, 1, 0},
           {"Q 1\r\n", {"Q" + Blanks(19) + "1   [000] " + none}, 1, 1, 0},
           // 33 + 42 + 1 is 76: the second word joins; one blank more and it moves.
           {"R 1 01-01-96 a" + Blanks(42) + "b\r\n",
            {"R" + Blanks(19) + "1  " + d + " [000] " + none, kIndent + "a" + Blanks(42) + "b"}, 1,
            1, 0},
           {"S 1 01-01-96 a" + Blanks(43) + "b\r\n",
            {"S" + Blanks(19) + "1  " + d + " [000] " + none, kIndent + "a", kIndent + "b"}, 1, 1,
            0},
           {"T 1 01-01-96 " + std::string(230, 'w') + "\r\n",
            {"T" + Blanks(19) + "1  " + d + " [000] " + none, kIndent + std::string(223, 'w')}, 1,
            1, 0},
           // 260 bytes, of which the reading keeps 255: the counter closes the line; the
           // entry is cut at 255 in the middle of its date.
           {std::string(240, 'N') + " 1 01-01-96 [5] desc\r\n",
            {std::string(240, 'N') + Blanks(8) + "1  01-0"}, 1, 1, 5},
           {"+ " + std::string(253, 'x') + "\r\n", {kIndent + std::string(223, 'x')}, 0, 0, 0},
           {"  | " + std::string(296, 'y') + "\r\n", {kIndent + std::string(223, 'y')}, 0, 0, 0},
           {" " + std::string(299, 'z') + "\r\n", {" " + std::string(254, 'z')}, 0, 0, 0},
           {std::string("I\0J 1 01-01-96 d\0e\r\n", 20),
            {std::string("I\0J", 3) + Blanks(17) + "1  " + d + " [000] " + none,
             kIndent + std::string("d\0e", 3)},
            1, 1, 0},
           {"K 1 01-01-96 ab\x1A" "cd\r\nL 2 01-01-96\r\n",
            {"K" + Blanks(19) + "1  " + d + " [000] " + none, kIndent + "ab"}, 1, 1, 0},
       }) {
    SCOPED_TRACE(testing::PrintToString(c));
    // Each row gets its own run, so no list text or total carries over from the row before.
    ListingRun t;
    t.dir.Write("FILES.BBS", c.listing);
    lister::AreaTotals totals;
    lister::ProcessAreaListing(lister::WalkOf(t.run), t.Host("FILES.BBS"), "\\", kInListing, totals);
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\r\n";
    EXPECT_EQ(t.Allfiles(), expected);
    EXPECT_EQ(totals.files, c.files);
    EXPECT_EQ(totals.bytes, c.bytes);
    EXPECT_EQ(totals.downloads, c.downloads);
    EXPECT_EQ(totals.downloadedBytes, c.downloads * c.bytes);
  }
}

// A new file whose entry is cut at 255 goes to both lists with the same bytes, the Newfiles
// list framing it with the area's own boxes.
TEST(ProcessAreaListing, CutEntryOfANewFileIsTheSameInBothLists) {
  ListingRun t;
  t.OpenNewfiles(7);
  // The input line is exactly 255 bytes, 230 + 15 up to the counter + 10 for the description, so
  // the reading keeps it whole. The entry reaches 255 at the counter's closing bracket (230 + 8 +
  // 1 + 2 + 8 + 1 + 5), so just the times are cut off.
  const std::string name(230, 'N');
  t.dir.Write("FILES.BBS", name + " 1 05-23-96 [5] new  file\r\n");
  lister::AreaTotals totals;
  totals.areaName = "Long area";
  totals.areaNumber = 5;
  lister::ProcessAreaListing(lister::WalkOf(t.run), t.Host("FILES.BBS"), "\\", kInListing, totals);
  const std::string entry = name + Blanks(8) + "1  05-23-96 [005]\r\n" + kIndent + "new  file\r\n";
  EXPECT_EQ(t.Allfiles(), entry);
  namespace ref = reference_listing;
  const std::string header = ref::Joined(ref::AreaHeaderBox("0005", "Long area" + Blanks(20)));
  // 1 byte and 5 * 1 downloaded bytes both come to 0 whole kbytes. The left text is padded behind
  // to 28 columns and the right one in front to 44.
  const std::string footer = ref::Joined(
      ref::AreaFooterBox("0 kbytes in 1 files" + Blanks(9), Blanks(10) + "0 downloaded kbytes in 5 downloads"));
  EXPECT_EQ(t.Newfiles(), header + entry + footer);
}

}  // namespace

namespace {

// Disk format at the widths of its fields: an empty file, a length of 7 digits, one of 8
// written whole beside a name longer than 12, and dates on both sides of a century's end.
TEST(ProcessAreaListing, DiskEntriesAtTheWidthsOfTheirFields) {
  ListingRun t;
  struct OnDisk {
    const char* name;
    std::uintmax_t length;
    int year, month, day;
  };
  for (const OnDisk& f : {OnDisk{"ZERO.TXT", 0, 1996, 3, 5}, OnDisk{"SEVEN.ZIP", 1'234'567, 2000, 1, 1},
                          OnDisk{"LONGERNAME.ZIP", 10'000'000, 1999, 12, 31}}) {
    std::filesystem::path file = t.dir.Write(std::string("files/") + f.name, "");
    // The length is set before the date because resizing changes the modification time.
    std::filesystem::resize_file(file, f.length);
    SetModifiedNoon(file, f.year, f.month, f.day);
  }
  // The counter [12 has no closing bracket, so it counts 0 and is dropped, while desc remains the
  // description.
  t.dir.Write("FILES.BBS", "ZERO.TXT\r\nSEVEN.ZIP [3]\r\nLONGERNAME.ZIP [12 desc\r\n");
  lister::AreaTotals totals;
  lister::ProcessAreaListing(lister::WalkOf(t.run), t.Host("FILES.BBS"), ShortString(t.Host("files")) + "\\", kFromDisk,
                             totals);
  // LONGERNAME.ZIP is longer than the 12 columns of the name and its size longer than 7, so just
  // the two fixed blanks stand between them. 10000000 / 2250 is 4444 seconds, or 74:04. Years keep
  // their last two digits, so 2000 prints as 00.
  EXPECT_EQ(t.Allfiles(),
            Lines({"ZERO.TXT" + Blanks(12) + "0  05-03-96 [000] " + std::string(kNoTime),
                   "SEVEN.ZIP" + Blanks(5) + "1234567  01-01-00 [003] " +
                       Times("88:41", "12:28", "09:08"),
                   "LONGERNAME.ZIP  10000000  31-12-99 [000] " + Times("99:99", "99:99", "74:04"),
                   kIndent + "desc"}));
  EXPECT_EQ(totals.files, 3);
  EXPECT_EQ(totals.bytes, 1'234'567 + 10'000'000);
  EXPECT_EQ(totals.downloads, 3);
  EXPECT_EQ(totals.downloadedBytes, 3 * 1'234'567);
}

}  // namespace
