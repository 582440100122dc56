// Whole runs of the built Lorvane on small ProBoard boards written here, under a stopped
// clock. Every output file is compared whole with bytes that the test builds from the
// layout rules: banners, area boxes, entry lines, descriptions, statistics, ANSI lines.
#include <sys/types.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "common/setup_settings.h"
#include "tests/e2e/board_on_disk.h"
#include "tests/support/reference_listing.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tools/board_files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// ---- Text rules -------------------------------------------------------------------------

std::string Rep(std::size_t n, char c) { return std::string(n, c); }
// Text that is already wide enough comes back whole, never cut: PadLeft("7", 2, '0') is "07", but
// a 34-character name in a 29-column field keeps its 34 characters.
std::string PadLeft(const std::string& s, std::size_t w, char fill = ' ') {
  return s.size() >= w ? s : Rep(w - s.size(), fill) + s;
}
// An odd space goes to the back. "Creating ANSI-statistics..." has 27 characters, so in 72 columns
// it gets 22 spaces in front and 23 behind, and the trailing ones are part of the expected output.
std::string Centre(const std::string& s, std::size_t w) {
  if (s.size() >= w) return s;
  const std::size_t front = (w - s.size()) / 2;
  return Rep(front, ' ') + s + Rep(w - s.size() - front, ' ');
}
std::string N(std::int64_t v) { return std::to_string(v); }

// One line of a DOS text file.
std::string L(const std::string& s) { return s + "\r\n"; }

// The log holds the last character as one byte of the DOS code page 437. Standard output has the
// same Greek capital gamma as two UTF-8 bytes, hence the separate kProgramUtf8 below.
const std::string kVersion = "v0.9\xE2";

// The list format's pieces come from the tests' one model of it.
namespace ref = reference_listing;

std::string TopBanner(const std::string& system, const std::string& date) {
  return ref::Joined(ref::TopBanner(system, date));
}

// The expected totals of a whole board, given once and used for both the statistics box and the
// ANSI file. The megabytes are whole numbers, cut down from the sum of the areas' kilobytes.
struct Stats {
  std::string system;
  std::int64_t mbytes, files, downloadedMbytes, downloads, calls, users;
};

std::string StatisticsBox(const Stats& s) {
  // The values go in by position, so this order must match the model's.
  return ref::Joined(ref::StatisticsBox(
      {s.system, N(s.mbytes), N(s.files), N(s.downloadedMbytes), N(s.downloads), N(s.calls), N(s.users)}));
}


std::string AreaHeader(int number, const std::string& name) {
  return ref::Joined(ref::AreaHeader(name, static_cast<std::uint16_t>(number)));
}
// Takes kilobytes that are already cut to whole numbers, so each expected value in the tests
// states the rounding itself: an area of 600 bytes is passed as 0.
std::string AreaFooter(std::int64_t kbytes, std::int64_t files, std::int64_t downloadedKbytes,
                       std::int64_t downloads) {
  return ref::Joined(ref::AreaFooterOfKbytes(kbytes, files, downloadedKbytes, downloads));
}

// This form takes each column as text, for lines whose size is a word or whose times are spelled
// out by the test. The numeric form below works out the times from the size and passes them on to
// this one.
std::string Entry(const std::string& name, const std::string& size, const std::string& date,
                  const std::string& counter, const std::string& times) {
  return L(ref::EntryLine(name, size, date, counter, times));
}
std::string Times(std::int64_t bytes) { return ref::TransferTimes(N(bytes)); }
std::string Entry(const std::string& name, std::int64_t size, const std::string& date, const std::string& counter) {
  return Entry(name, N(size), date, counter, Times(size));
}
std::string Missing(const std::string& name, const std::string& counter) {
  return Entry(name, "MISSING", "?\?-?\?-?\?", counter, ref::TimesFrame("00:00", "00:00", "00:00"));
}
std::string Indent(const std::string& text) { return L(ref::Indented(text)); }

// ANSI statistic line from its coloured pieces; the cursor-forward count centres the
// visible characters in 79 columns.
const std::string kRed = "\x1B[0;31;1m", kWhite = "\x1B[0;37;1m", kCyan = "\x1B[0;36;1;5m";
// The colour is held by reference, so it has to be one of the constants above or something else
// that outlives the piece. The text is a copy and may come from a temporary.
struct Piece {
  const std::string& sgr;
  std::string text;
};
// Only the text counts as visible, not the colour sequences. The users line of "Harbour Light BBS"
// has 2 + 26 + 2 + 6 + 1 = 37 visible characters, so the cursor moves (79 - 37) / 2 = 21 columns
// forward.
std::string AnsiLine(const std::vector<Piece>& pieces) {
  std::string body;
  std::size_t visible = 0;
  for (const Piece& p : pieces) {
    body += p.sgr + p.text;
    visible += p.text.size();
  }
  // The length is made signed before the subtraction, and a line wider than 79 columns gets a
  // count of 0 instead of a negative one.
  return L("\x1B[" + N(visible <= 79 ? (79 - static_cast<std::int64_t>(visible)) / 2 : 0) + "C" + body);
}
// The head and foot must come with their line ends, since they are joined on as they are. The two
// mbytes lines stand directly under each other, while blank lines set off the others. The arrow
// marks are single DOS bytes, so each counts as one column.
std::string AnsiFile(const Stats& s, std::int64_t onlineDays, const std::string& head, const std::string& foot) {
  const std::string reports = s.system + " reports ";
  return head + L("") +
         AnsiLine({{kRed, "\xAE "}, {kWhite, reports}, {kCyan, N(s.calls) + " "}, {kWhite, "system calls in "},
                   {kCyan, N(onlineDays) + " "}, {kWhite, "on-line days "}, {kRed, "\xAF"}}) +
         L("") +
         AnsiLine({{kRed, "\xAE "}, {kWhite, reports}, {kCyan, N(s.users) + " "}, {kWhite, "users "}, {kRed, "\xAF"}}) +
         L("") +
         AnsiLine({{kRed, "\xAE "}, {kWhite, reports}, {kCyan, N(s.mbytes) + " "}, {kWhite, "mbytes available in "},
                   {kCyan, N(s.files) + " "}, {kWhite, "files "}, {kRed, "\xAF"}}) +
         AnsiLine({{kRed, "\xAE "}, {kWhite, reports}, {kCyan, N(s.downloadedMbytes) + " "},
                   {kWhite, "mbytes downloaded in "}, {kCyan, N(s.downloads) + " "}, {kWhite, "downloads "},
                   {kRed, "\xAF"}}) +
         L("") + foot;
}

// ---- The transcript (standard output is a file) -------------------------------------------

const std::string kProgramUtf8 = "Lorvane v0.9\xCE\x93";
std::string Banner(const std::string& when) { return kProgramUtf8 + ", by Quennic, started on " + when + "\n"; }
// The clock stands still during a run, so the active time is 0 seconds however long the run really
// takes.
const std::string kClosing = "Thank you for using " + kProgramUtf8 + ", active for 0 seconds\n";
// The widths are minimums: a long name or a large number pushes the rest of the line to the right.
std::string Progress(int number, const std::string& name, std::int64_t kbytes, std::int64_t files) {
  return " Area " + PadLeft(N(number), 4) + " [" + PadLeft(name, 29) + "] - " + PadLeft(N(kbytes), 6) +
         " kbytes in " + PadLeft(N(files), 3) + " files\n";
}
// The leading line feed leaves an empty line between the progress lines and the message.
std::string ErrorLines(const std::string& message) { return "\n\xE2\x96\xA0 ERROR : " + message + "\n"; }

// ---- The board -----------------------------------------------------------------------------

using Area = e2e_board::AreaRecord;

using SetupCfg = board_files::SetupCfg;
using S = common::SetupSettings;
// Pointers to members of the settings, which tell SetupCfg::Name which file name to fill in. A
// test leaves out the outputs it does not want: WholeRun sets no kNewFooter, and its Newfiles list
// ends with the statistics box.
constexpr SetupCfg::Field kAllfiles = &S::AllfilesFileName, kNewfiles = &S::NewfilesFileName,
                          kAnsi = &S::AnsiFileName, kAllHeader = &S::AllfilesHeaderFileName,
                          kAllFooter = &S::AllfilesFooterFileName, kNewHeader = &S::NewfilesHeaderFileName,
                          kNewFooter = &S::NewfilesFooterFileName, kAnsiHeader = &S::AnsiHeaderFileName,
                          kAnsiFooter = &S::AnsiFooterFileName, kFreq = &S::FreqlistFileName;

// Shorthands for the files a run reads. Paths under drive_c stand for the board's drive C:, and
// work holds the setup, the log and the outputs named without a folder.
class Board : public e2e_board::BoardOnDisk {
 public:
  // The number of users follows from the length of the user data, in whole records of 711 bytes.
  // WholeRun's 3 * 711 + 100 bytes make 3 users; the incomplete record at the end does not count.
  void ProBoard(const std::string& system, std::int16_t onlineDays, std::int32_t calls, std::size_t userBytes) const {
    ProBoardFiles(system, onlineDays, calls, std::string(userBytes, 'u'));
  }
  // The record bytes that a run does not read hold something.
  void Areas(const std::vector<Area>& areas) const { Write("drive_c/pb/FILECFG.PRO", e2e_board::FileCfg(areas, 0x7F)); }
  void Setup(const SetupCfg& cfg) const { Write("work/SETUP.CFG", cfg.Bytes()); }
};

// The byte offset and a window of text around the first difference, for list files that
// run to several kilobytes.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  // If one text is the beginning of the other, the index stops at the end of the shorter one. The
  // start of the window is never behind that index, so both substr calls stay in range.
  std::size_t i = 0;
  while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
  // Up to 160 bytes before the difference are shown, so it lies in the middle of the 320-byte
  // window.
  const std::size_t from = i < 160 ? 0 : i - 160;
  return "first difference at byte " + N(static_cast<std::int64_t>(i)) + "\n--- expected from there:\n" +
         expected.substr(from, 320) + "\n--- actual from there:\n" + actual.substr(from, 320);
}
// A macro, so that a failure is reported at the line of the test that used it. The texts are
// compared inside EXPECT_TRUE, which prints the short window and not two whole files. The expected
// text is built a second time only when the comparison fails.
#define EXPECT_FILE(board, relative, expected)                                    \
  do {                                                                            \
    const std::string actual_ = (board).Read(relative);                           \
    EXPECT_TRUE(actual_ == (expected)) << relative << ": " << FirstDifference((expected), actual_); \
  } while (0)

// ---- A whole run -----------------------------------------------------------------------------

const std::string kSystem = "Harbour Light BBS";
// Wider than the 29 columns of the header box and the progress line: written whole.
const std::string kLongName = "Ten Files, only one of them is new";

// Both listing formats in one run, each area of its own kind: window edges, counters,
// continuation forms and wrapping in area 1; disk dates and missing files in area 4; two
// areas of 600 bytes whose kilobytes are cut one by one; one new file among ten.
class WholeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    b.ProBoard(kSystem, 400, 123456, 3 * 711 + 100);
    // A record's place gives the area number, from 1. Some folders end in a backslash, some do
    // not, and the last is empty: the Freqlist expected below has exactly one backslash at the end
    // of each.
    b.Areas({
        {"Utilities", "C:\\LISTS\\UTIL.BBS", "C:\\FILES\\UTIL", 1},
        {"", "C:\\LISTS\\NONE.BBS", "C:\\NOWHERE", 1},  // nameless, its bit set
        {"Excluded Area", "C:\\LISTS\\EXCL.BBS", "C:\\FILES\\EXCL", 1},
        {"Disk Area", "C:\\LISTS\\DISK.BBS", "C:\\FILES\\DISK", 0},
        {"Small One", "C:\\LISTS\\SMALL1.BBS", "C:\\FILES\\SMALL\\", 1},
        {"Small Two", "C:\\LISTS\\SMALL2.BBS", "C:\\FILES\\SMALL\\", 1},
        {kLongName, "C:\\LISTS\\TEN.BBS", "", 1},
    });
    // Bit 3 is left out, which excludes "Excluded Area"; area 2 is included but nameless, and 9
    // has no record. So areas 1, 4, 5, 6 and 7 are listed, and no listing file is written for
    // areas 2 and 3.
    b.Setup(SetupCfg()
                .Name(kAllfiles, "ALLFILES.TXT")
                .Name(kNewfiles, "NEWFILES.TXT")
                .Days(7)
                .Name(kAnsi, "STATS.ANS")
                .Name(kAllHeader, "AHEAD.TXT")
                .Name(kAllFooter, "C:\\TEXT\\AFOOT.TXT")
                .Name(kNewHeader, "NHEAD.TXT")
                .Name(kAnsiHeader, "ANSI.HDR")
                .Name(kAnsiFooter, "ANSI.FTR")
                .Name(kFreq, "FREQ.LST")
                .Include(1).Include(2).Include(4).Include(5).Include(6).Include(7).Include(9));
    // The last line has no line end here, but the expected list has one after it. The same holds
    // for the footer of the ANSI file.
    b.Write("work/AHEAD.TXT", "All the files\r\nSecond header line");
    // The setup names this file as C:\TEXT\AFOOT.TXT, so it must be found although the case
    // differs. The copy stops at the Ctrl-Z and "Last" still gets its line end.
    b.Write("drive_c/Text/afoot.txt", "End of list\r\nLast\x1Anot copied\r\n");
    b.Write("work/NHEAD.TXT", "New files this week\r\n");
    b.Write("work/ANSI.HDR", "ANSI header\r\n");
    b.Write("work/ANSI.FTR", "ANSI footer");

    // Descriptions wrap at 44 columns: 20 + 1 + 23 characters fit on one line, 20 + 1 + 24 do not.
    // A word of 50 stays whole, spaces inside a line are kept, and those at its end or at a break
    // go. A word stuck to the pipe, as in "|v1.2", is dropped, and a deeply indented line is
    // copied unchanged.
    b.Write("drive_c/lists/Util.bbs",
            L("EXAMPLE.ZIP 202574 02-01-93 [12] Example archive of text files") +
                L("+   more about the example") + L("   | piped text here") +
                L("   |v1.2 follows the pipe") + L("      plain indented text") + L("") +
                L("BIGFILE.ARJ 1391999 12-22-26 [5] Today's file") +
                L("HUGE.ARJ  1392000  12-16-26   [1234]   Six days back") +
                L("OLD.ZIP 1000 12-15-26 [] Seven days back") +
                L("FUTURE.ZIP 2048 12-23-26 Tomorrow's upload") +
                L("WRAP44.TXT 100 01-01-90 [1] " + Rep(20, 'a') + " " + Rep(23, 'b')) +
                L("WRAP45.TXT 100 01-01-90 [1] " + Rep(20, 'a') + " " + Rep(24, 'b')) +
                L("SPACED.TXT 50 01-01-90 " + Rep(40, 'x') + "   yyyyy  zz   ") +
                L("LONGWORD.TXT 10 01-01-90 " + Rep(50, 'w') + " tail") +
                L("-------------------- separator") + L("LF.TXT 10 01-01-90 one\ntwo, a lone LF") +
                "POPULAR.ZIP 3000 06-01-95 [70000] The most popular archive on the board, downloaded "
                "by nearly every caller since the day it was uploaded");  // no line end at the end
    // A disk listing has just a name, an optional counter and a description. The Ctrl-Z stands in
    // a literal of its own because the A of AFTER would otherwise be read as one more hex digit.
    b.Write("drive_c/lists/DISK.BBS", L("NEWDISK.ZIP [2] New on disk") + L("OLDDISK.ZIP Seven days old") +
                                          L("readme.txt [] Name written in lower case") +
                                          L("GONE.ZIP [3] Vanished file") + L(" | continuation of gone") +
                                          L("LOST.ARJ") + "\x1A" + L("AFTER.ZIP cut off by Ctrl-Z"));
    // Midnight at the start of 16 December is inside the seven days and 23:00 on the 15th is
    // outside, so the window is counted in whole dates and not in hours back from 10:30.
    b.DiskFile("drive_c/files/disk/NEWDISK.ZIP", 1234, 2026, 12, 16, 0);
    b.DiskFile("drive_c/files/disk/OLDDISK.ZIP", 5000, 2026, 12, 15, 23);
    // The listing has this name in lower case. The file is still found, and the expected entry
    // keeps the listing's spelling.
    b.DiskFile("drive_c/files/disk/README.TXT", 300, 1996, 3, 5);
    b.Write("drive_c/lists/SMALL1.BBS", L("ONE.ZIP 600 01-01-95 Six hundred bytes"));
    b.Write("drive_c/lists/SMALL2.BBS", L("TWO.ZIP 600 01-01-95 Six hundred more"));
    std::string ten;
    for (int i = 1; i <= 10; ++i) {
      // Only file 7 has a date within the window. The counters 1 to 10 add up to 55 downloads.
      ten += L("F" + PadLeft(N(i), 2, '0') + ".ZIP 14700 " + (i == 7 ? "12-20-26" : "11-20-26") + " [" + N(i) +
               "] File number " + N(i));
    }
    b.Write("drive_c/lists/TEN.BBS", ten);
  }

  Board b;
};

TEST_F(WholeRun, WritesEveryOutputByTheRules) {
  auto result = b.Run("2026-12-22 10:30:00");
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;

  // Area 1, listing format: entry lines, continuation forms, wrapping, counters.
  const std::string bigfile =
      Entry("BIGFILE.ARJ", "1391999", "12-22-26", "[005]", "(2k4-99:59 / 14k4-14:03 / 19k2-10:18)") +
      Indent("Today's file");
  // One byte more than BIGFILE.ARJ. The 2k4 times fit 232 bytes a second: 1391999 bytes take 5999
  // seconds, 99:59, while 1392000 take 6000, which would be 100:00 and is shown as 99:99.
  const std::string huge =
      Entry("HUGE.ARJ", "1392000", "12-16-26", "[1234]", "(2k4-99:99 / 14k4-14:03 / 19k2-10:18)") +
      Indent("Six days back");
  // A line without a counter, or with empty brackets, shows [000] and adds no downloads. A date
  // after today counts as new, so this entry also goes into the Newfiles list.
  const std::string future = Entry("FUTURE.ZIP", 2048, "12-23-26", "[000]") + Indent("Tomorrow's upload");
  // The separator line is an entry like the others: its first word is the name and the second
  // fills the size column, with an empty date and the times of 0 bytes. It counts as one of the 12
  // files.
  const std::string utilities =
      AreaHeader(1, "Utilities") +
      L("EXAMPLE.ZIP    202574  02-01-93 [012] (2k4-14:33 / 14k4-02:02 / 19k2-01:30)") +
      Indent("Example archive of text files") + Indent("more about the example") + Indent("piped text here") +
      Indent("follows the pipe") + L("      plain indented text") + L("") + bigfile + huge +
      Entry("OLD.ZIP", 1000, "12-15-26", "[000]") + Indent("Seven days back") + future +
      Entry("WRAP44.TXT", 100, "01-01-90", "[001]") + Indent(Rep(20, 'a') + " " + Rep(23, 'b')) +
      Entry("WRAP45.TXT", 100, "01-01-90", "[001]") + Indent(Rep(20, 'a')) + Indent(Rep(24, 'b')) +
      Entry("SPACED.TXT", 50, "01-01-90", "[000]") + Indent(Rep(40, 'x')) + Indent("yyyyy  zz") +
      Entry("LONGWORD.TXT", 10, "01-01-90", "[000]") + Indent(Rep(50, 'w')) + Indent("tail") +
      Entry("--------------------", "separator", "", "[000]", Times(0)) +
      Entry("LF.TXT", 10, "01-01-90", "[000]") + Indent("one\ntwo, a lone LF") +
      Entry("POPULAR.ZIP", 3000, "06-01-95", "[70000]") + Indent("The most popular archive on the board,") +
      Indent("downloaded by nearly every caller since the") + Indent("day it was uploaded") +
      // 12 files of 2,992,891 bytes; 71,253 downloads of 1,937,119,083 bytes.
      AreaFooter(2922, 12, 1891717, 71253);

  // Area 4, disk format: day-first dates from the files, missing files.
  const std::string newdisk = Entry("NEWDISK.ZIP", 1234, "16-12-26", "[002]") + Indent("New on disk");
  // The missing files count among the 5 files, and GONE.ZIP's 3 among the 5 downloads, but they
  // add no bytes: 1234 + 5000 + 300 = 6534 bytes make 6 kbytes, and 2 * 1234 = 2468 downloaded
  // bytes make 2.
  const std::string disk = AreaHeader(4, "Disk Area") + newdisk + Entry("OLDDISK.ZIP", 5000, "15-12-26", "[000]") +
                           Indent("Seven days old") + Entry("readme.txt", 300, "05-03-96", "[000]") +
                           Indent("Name written in lower case") + Missing("GONE.ZIP", "[003]") +
                           Indent("Vanished file") + Indent("continuation of gone") + Missing("LOST.ARJ", "[000]") +
                           AreaFooter(6, 5, 2, 5);

  // 600 bytes are less than one kilobyte, so each of the two areas shows 0. Adding their bytes
  // first would give 1.
  const std::string small = AreaHeader(5, "Small One") + Entry("ONE.ZIP", 600, "01-01-95", "[000]") +
                            Indent("Six hundred bytes") + AreaFooter(0, 1, 0, 0) + AreaHeader(6, "Small Two") +
                            Entry("TWO.ZIP", 600, "01-01-95", "[000]") + Indent("Six hundred more") +
                            AreaFooter(0, 1, 0, 0);

  std::string ten = AreaHeader(7, kLongName);
  for (int i = 1; i <= 10; ++i) {
    ten += Entry("F" + PadLeft(N(i), 2, '0') + ".ZIP", 14700, i == 7 ? "12-20-26" : "11-20-26",
                 "[" + PadLeft(N(i), 3, '0') + "]") +
           Indent("File number " + N(i));
  }
  // 10 * 14700 = 147000 bytes make 143 kbytes, and 55 * 14700 = 808500 make 789.
  ten += AreaFooter(143, 10, 789, 55);
  const std::string f07 = Entry("F07.ZIP", 14700, "12-20-26", "[007]") + Indent("File number 7");

  // Per-area kilobytes 2922 + 6 + 0 + 0 + 143 = 3071, so 2 mbytes, although the areas'
  // bytes together make 3073 kbytes, 3 mbytes; downloaded kbytes 1891717 + 2 + 789.
  const Stats stats{kSystem, 2, 29, 1848, 71313, 123456, 3};
  const std::string banner = TopBanner(kSystem, "22-12-2026");

  // The order within a list: header file, banner, areas, statistics box, footer file.
  EXPECT_FILE(b, "work/ALLFILES.TXT",
              L("All the files") + L("Second header line") + banner + utilities + disk + small + ten +
                  StatisticsBox(stats) + L("End of list") + L("Last"));
  // An area without a new file is left out altogether, with its header and footer, as the two
  // small ones are. The area footers count the new files alone: 1391999 + 1392000 + 2048 bytes
  // make 2720 kbytes. The statistics box is still that of the whole board.
  EXPECT_FILE(b, "work/NEWFILES.TXT",
              L("New files this week") + banner + AreaHeader(1, "Utilities") + bigfile + huge + future +
                  AreaFooter(2720, 3, 1684265, 1239) + AreaHeader(4, "Disk Area") + newdisk +
                  AreaFooter(1, 1, 2, 2) + AreaHeader(7, kLongName) + f07 + AreaFooter(14, 1, 100, 7) +
                  StatisticsBox(stats));
  EXPECT_FILE(b, "work/STATS.ANS", AnsiFile(stats, 400, L("ANSI header"), L("ANSI footer")));
  // Every named area, the excluded one too; the nameless record gives no line.
  EXPECT_FILE(b, "work/FREQ.LST",
              L("C:\\FILES\\UTIL\\") + L("C:\\FILES\\EXCL\\") + L("C:\\FILES\\DISK\\") + L("C:\\FILES\\SMALL\\") +
                  L("C:\\FILES\\SMALL\\") + L("\\"));
  // The year in the log's heading counts from 1900, so 2026 is written as 126. The file had not
  // existed before, yet the heading still starts with an empty line.
  EXPECT_FILE(b, "work/Lorvane.LOG",
              L("") + L("----------  Tue 22 Dec 126, Lorvane " + kVersion) +
                  L("> 10:30:00  Missing file found: C:\\FILES\\DISK\\GONE.ZIP") +
                  L("> 10:30:00  Missing file found: C:\\FILES\\DISK\\LOST.ARJ"));

  // Areas that are not listed give no progress line, so the numbers jump from 1 to 4. The two
  // messages appear because the setup names an ANSI file and a Freqlist.
  EXPECT_EQ(result.out, Banner("Tuesday, 22-12-2026 at 10:30") + Progress(1, "Utilities", 2922, 12) +
                            Progress(4, "Disk Area", 6, 5) + Progress(5, "Small One", 0, 1) +
                            Progress(6, "Small Two", 0, 1) + Progress(7, kLongName, 143, 10) + "\n" +
                            Centre("Creating ANSI-statistics...", 72) + "\n" +
                            Centre("Creating FrontDoor Freqlist...", 72) + "\n" + kClosing);
}

// ---- The log across runs and a year end -------------------------------------------------------

class TwoRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    b.ProBoard("Two Runs", 1, 2, 0);
    b.Areas({{"Year End", "C:\\LISTS\\YEAR.BBS", "C:\\FILES\\YEAR", 1},
             {"Disk", "C:\\LISTS\\DISK.BBS", "C:\\FILES\\DISK\\", 0}});
    b.Setup(SetupCfg().Name(kAllfiles, "ALL.TXT").Name(kNewfiles, "NEW.TXT").Days(7).Include(1).Include(2));
    // The dates lie around the turn of the year, so that the same listing gives different Newfiles
    // lists for the two runs. All five files together have 500 bytes, which is 0 kbytes in the
    // footers.
    b.Write("drive_c/lists/YEAR.BBS",
            L("DEC28.ZIP 100 12-28-26 First day of the window") + L("DEC27.ZIP 100 12-27-26 Day before it") +
                L("JAN03.ZIP 100 01-03-27 Today") + L("JAN04.ZIP 100 01-04-27 Tomorrow") +
                L("FAR.ZIP 100 06-15-69 A year 69 is 2069"));
    b.Write("drive_c/lists/DISK.BBS", L("GONE.ZIP Not on disk") + L("BIG.ISO [2] A 3 GiB image"));
    // Sizes, totals and the download product pass 32 bits.
    b.DiskFile("drive_c/files/disk/BIG.ISO", kBig, 2020, 1, 1);
  }
  // The LL makes the whole product 64-bit; in int it would overflow. The size, 3221225472, is
  // above the signed 32-bit limit, and twice that for the 2 downloads is above the unsigned one.
  static constexpr std::int64_t kBig = 3 * 1024LL * 1024 * 1024;
  // 3,145,728 kbytes in the disk area, twice that downloaded.
  const Stats stats{"Two Runs", 3072, 7, 6144, 2, 2, 0};
  // The disk area never appears here, since BIG.ISO is from 2020 and GONE.ZIP has no date. The
  // statistics box still includes both of them.
  std::string NewfilesWith(const std::string& date, const std::string& entries, int files) {
    return TopBanner("Two Runs", date) + AreaHeader(1, "Year End") + entries + AreaFooter(0, files, 0, 0) +
           StatisticsBox(stats);
  }
  Board b;
};

TEST_F(TwoRuns, EachRunAppendsItsHeaderAndTheWindowCrossesTheYearEnd) {
  // A Ctrl-Z in the last 128 bytes cuts the log there; one further back stays.
  const std::string kept = "A\x1A" + Rep(150, 'x') + "\r\n";
  // The text kept is 154 bytes long and the tail 9, so the last 128 of the 163 bytes start at
  // offset 35. The Ctrl-Z at offset 1 lies before them and stays; the one at 154 is cut off with
  // what follows it.
  b.Write("work/Lorvane.LOG", kept + "\x1Aold tail");
  const std::string dec28 = Entry("DEC28.ZIP", 100, "12-28-26", "[000]") + Indent("First day of the window");
  const std::string dec27 = Entry("DEC27.ZIP", 100, "12-27-26", "[000]") + Indent("Day before it");
  const std::string jan03 = Entry("JAN03.ZIP", 100, "01-03-27", "[000]") + Indent("Today");
  const std::string jan04 = Entry("JAN04.ZIP", 100, "01-04-27", "[000]") + Indent("Tomorrow");
  const std::string far = Entry("FAR.ZIP", 100, "06-15-69", "[000]") + Indent("A year 69 is 2069");
  const std::string missingLine = "Missing file found: C:\\FILES\\DISK\\GONE.ZIP";

  auto first = b.Run("2026-12-22 10:30:00");
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  // Every date lies after 22 December 2026.
  EXPECT_FILE(b, "work/NEW.TXT", NewfilesWith("22-12-2026", dec28 + dec27 + jan03 + jan04 + far, 5));
  const std::string afterFirst =
      kept + L("") + L("----------  Tue 22 Dec 126, Lorvane " + kVersion) + L("> 10:30:00  " + missingLine);
  EXPECT_FILE(b, "work/Lorvane.LOG", afterFirst);

  // This run continues from the files that the first one left, so the log grows while both lists
  // are written anew.
  auto second = b.Run("2027-01-03 08:05:09");
  ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
  // Seven days up to 3 January begin on 28 December, so the file of the 27th drops out. Day and
  // month in the banner have no leading zeros.
  EXPECT_FILE(b, "work/NEW.TXT", NewfilesWith("3-1-2027", dec28 + jan03 + jan04 + far, 4));
  // The Allfiles list does not depend on the window: DEC27.ZIP is still in it. The disk area's
  // footer counts the missing file as one of its 2 files.
  EXPECT_FILE(b, "work/ALL.TXT",
              TopBanner("Two Runs", "3-1-2027") + AreaHeader(1, "Year End") + dec28 + dec27 + jan03 + jan04 + far +
                  AreaFooter(0, 5, 0, 0) + AreaHeader(2, "Disk") + Missing("GONE.ZIP", "[000]") +
                  Indent("Not on disk") + Entry("BIG.ISO", kBig, "01-01-20", "[002]") + Indent("A 3 GiB image") +
                  AreaFooter(3145728, 2, 6291456, 2) + StatisticsBox(stats));
  // The hour is padded with a space in the log, which gives two spaces after the mark, but not on
  // standard output, where it is "at 8:05".
  EXPECT_FILE(b, "work/Lorvane.LOG",
              afterFirst + L("") + L("----------  Sun 3 Jan 127, Lorvane " + kVersion) +
                  L(">  8:05:09  " + missingLine));
  // The setup names neither an ANSI file nor a Freqlist, so the closing line follows the progress
  // lines directly.
  EXPECT_EQ(second.out, Banner("Sunday, 3-1-2027 at 8:05") + Progress(1, "Year End", 0, 5) +
                            Progress(2, "Disk", 3145728, 2) + kClosing);
}

// ---- A footer file that cannot be opened ------------------------------------------------------

// The run fails after the walk: the lists it had not closed keep what they held before it,
// and the outputs after them are not begun.
TEST(FooterFailure, EndsAfterTheStatisticsBoxAndKeepsTheLastLists) {
  Board b;
  b.ProBoard("Short BBS", 9, 77, 711);
  b.Areas({{"Only Area", "C:\\LISTS\\ONLY.BBS", "C:\\FILES", 1}});
  b.Setup(SetupCfg()
              .Name(kAllfiles, "ALL.TXT")
              .Name(kNewfiles, "NEW.TXT")
              .Days(7)
              .Name(kAnsi, "STATS.ANS")
              .Name(kAllFooter, "NOFOOT.TXT")
              .Name(kNewFooter, "NFOOT.TXT")
              .Name(kFreq, "FREQ.LST")
              .Include(1));
  // This footer exists and could be opened; the run has already ended at the Allfiles footer,
  // which is not on disk.
  b.Write("work/NFOOT.TXT", L("never reached"));
  b.Write("drive_c/lists/ONLY.BBS", L("NEW.ZIP 2000 12-21-26 [1] Fresh") + L("OLD.ZIP 3000 01-01-90 Stale"));
  const std::string oldLog = L("") + L("an earlier run's log");
  b.Write("work/Lorvane.LOG", oldLog);
  // An older list must be there before the run, because the test checks that a failed run does not
  // replace it.
  b.Write("work/ALL.TXT", L("last night's Allfiles list"));

  auto result = b.Run("2026-12-22 10:30:00");
  // An EXPECT, so that the files are still checked if the exit code is not the expected one.
  EXPECT_EQ(result.exitCode, 1) << result.err;
  // The area is finished before the error: 2000 + 3000 bytes make 4 kbytes in 2 files. The message
  // has the name as the setup gives it, and the closing line is printed even when the run fails.
  EXPECT_EQ(result.out, Banner("Tuesday, 22-12-2026 at 10:30") + Progress(1, "Only Area", 4, 2) +
                            ErrorLines("Cannot open file for input: \"NOFOOT.TXT\"") + kClosing);

  EXPECT_FILE(b, "work/ALL.TXT", L("last night's Allfiles list"));
  // There was no such list before the run, so keeping the earlier state means that there is none
  // afterwards either.
  EXPECT_FALSE(b.Exists("work/NEW.TXT"));
  EXPECT_FALSE(b.Exists("work/STATS.ANS"));
  EXPECT_FALSE(b.Exists("work/FREQ.LST"));
  // No file was missing: the log is left as it was.
  EXPECT_FILE(b, "work/Lorvane.LOG", oldLog);
}

}  // namespace
