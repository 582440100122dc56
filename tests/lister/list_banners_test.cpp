/*
 * Checks the text that frames each list: an optional header file and the top banner ahead of the
 * entries, the statistics box and an optional footer file after them. Each test opens the lists of
 * a FrameRun first, sets the statistics and file names it needs, calls the writers, then compares
 * the bytes of the list with text from the reference model. Where a named file is missing, the
 * test also looks at how the run ended and what had been written by then.
 */
#include "lister/lists/list_banners.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/lister/frame_fixture.h"
#include "tests/support/reference_listing.h"

namespace {

using frame_test::ExpectRunEnd;
using frame_test::FrameRun;

// The banners and boxes come from the tests' one model of the list format.
namespace ref = reference_listing;
using ref::BoxFigures;
using ref::kGeneratedBy;

const std::string kCrLf = "\r\n";

// The model's single lines come without a line end, so Rule and Framed add the CR LF that the list
// holds.
std::string Rule(char end, char fill) { return ref::BannerRule(end, fill) + kCrLf; }
std::string Framed(const std::string& text) { return ref::Framed(text) + kCrLf; }
std::string Banner(const std::string& name, const std::string& date) {
  return ref::Joined(ref::TopBanner(name, date));
}
std::string Box(const BoxFigures& f) { return ref::Joined(ref::StatisticsBox(f)); }

// kExampleBox states these figures as text, so the two must change together. The online days have
// no counterpart there.
void FillStats(lister::SystemStats& s) {
  s.systemName = "Example BBS";
  s.systemCalls = 12345;
  s.userCount = 150;
  s.onlineDays = 321;
  s.totalKbytes = 5000;  // 4 mbytes
  s.totalFiles = 77;
  s.downloadedKbytes = 3072;  // 3 mbytes
  s.totalDownloads = 9;
}

// Kbytes are divided by 1024 and cut: 5000 / 1024 = 4.88 shows as 4, and 3072 / 1024 = 3.
const BoxFigures kExampleBox{"Example BBS", "4", "77", "3", "9", "12345", "150"};

TEST(ListBanners, BothListsGetHeaderBannerBoxAndFooter) {
  FrameRun f;
  f.OpenLists(true);
  FillStats(f.run.stats);
  // The expected list has a CR LF after "second line" all the same; without it the banner would
  // start on that line.
  f.dir.Write("AHEAD.TXT", "All head\r\nsecond line");  // last line without CR LF
  f.dir.Write("AFOOT.TXT", "All foot\r\n");
  f.dir.Write("NHEAD.TXT", "New head\r\n");
  f.dir.Write("NFOOT.TXT", "New foot\r\n\r\n");
  f.SetName(f.run.settings.setup.AllfilesHeaderFileName, "AHEAD.TXT");
  f.SetName(f.run.settings.setup.AllfilesFooterFileName, "AFOOT.TXT");
  f.SetName(f.run.settings.setup.NewfilesHeaderFileName, "NHEAD.TXT");
  f.SetName(f.run.settings.setup.NewfilesFooterFileName, "NFOOT.TXT");

  lister::WriteListHeads(f.run.services, f.run.settings, f.run.lists, f.run.stats);
  lister::WriteListTails(f.run.services, f.run.settings, f.run.lists, f.run.stats);

  // The date is that of the fixture's clock, 5 March 1997, day first and without leading zeros.
  const std::string banner = Banner("Example BBS", "5-3-1997");
  const std::string box = Box(kExampleBox);
  EXPECT_EQ(f.Allfiles(), "All head\r\nsecond line\r\n" + banner + box + "All foot\r\n");
  EXPECT_EQ(f.Newfiles(), "New head\r\n" + banner + box + "New foot\r\n\r\n");

  // Every rule and framed line is 79 characters wide.
  std::string frames = banner + box;
  // Each step passes the two bytes of the CR LF, so end - at is the width without the line end.
  for (std::size_t at = 0, end; (end = frames.find(kCrLf, at)) != std::string::npos; at = end + 2) {
    if (end == at) continue;  // the box's leading empty line
    EXPECT_EQ(end - at, 79u) << "line at offset " << at;
  }
}

TEST(ListBanners, WithoutNewfilesNameOnlyAllfilesIsFramedAndNewfilesNamesAreIgnored) {
  FrameRun f;
  f.OpenLists(false);
  FillStats(f.run.stats);
  // Named but absent: looking at either would end the run.
  f.SetName(f.run.settings.setup.NewfilesHeaderFileName, "NOHEAD.TXT");
  f.SetName(f.run.settings.setup.NewfilesFooterFileName, "NOFOOT.TXT");

  // ExpectRunEnd gives a value only if the run ended inside the lambda, so an empty result shows
  // that neither absent file was needed.
  auto ended = ExpectRunEnd([&] {
    lister::WriteListHeads(f.run.services, f.run.settings, f.run.lists, f.run.stats);
    lister::WriteListTails(f.run.services, f.run.settings, f.run.lists, f.run.stats);
  });
  ASSERT_FALSE(ended.has_value()) << f.screen.transcript();
  EXPECT_EQ(f.Allfiles(), Banner("Example BBS", "5-3-1997") + Box(kExampleBox));
  EXPECT_FALSE(std::filesystem::exists(f.dir / "NEWFILES.TXT"));
}

struct FigureCase {
  const char* label;
  std::string systemName;
  std::int64_t totalKbytes;
  std::int64_t totalFiles;
  std::string expectedAvailable;  // the text of the box's first statistics line
};

std::ostream& operator<<(std::ostream& os, const FigureCase& c) { return os << c.label; }

class StatisticsFigures : public ::testing::TestWithParam<FigureCase> {};

TEST_P(StatisticsFigures, AvailableLineShowsMegabytesAndFiles) {
  const FigureCase& c = GetParam();
  FrameRun f;
  f.OpenLists(false);
  f.run.stats.systemName = std::string_view(c.systemName);
  f.run.stats.totalKbytes = c.totalKbytes;
  f.run.stats.totalFiles = c.totalFiles;
  lister::WriteStatisticsBox(f.run.services, f.run.lists.allfiles, f.run.stats);
  const std::string list = f.Allfiles();
  // Three lines precede the first statistics line: an empty one and two rules. They are checked
  // first because the next check counts from their length.
  const std::string head = kCrLf + Rule('\xDC', ' ') + Rule('\xDB', '\xDF');
  ASSERT_EQ(list.substr(0, head.size()), head);
  EXPECT_EQ(list.substr(head.size(), list.find(kCrLf, head.size()) + 2 - head.size()),
            Framed(c.expectedAvailable));
}

// 2047 / 1024 is 1.999, so the first case tells cutting from rounding. 5'000'000'000'000 / 1024 =
// 4'882'812'500 and 3'000'000'000 files both exceed a signed 32-bit integer, so a narrower type on
// the way would show.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatisticsFigures,
    ::testing::Values(
        FigureCase{"2047 kbytes are 1 mbyte", "BBS", 2047, 3, "BBS reports 1 mbytes available in 3 files"},
        FigureCase{"2048 kbytes are 2 mbytes", "BBS", 2048, 3, "BBS reports 2 mbytes available in 3 files"},
        FigureCase{"empty system name", "", 0, 0, " reports 0 mbytes available in 0 files"},
        FigureCase{"64-bit figures", "BBS", 5'000'000'000'000, 3'000'000'000,
                   "BBS reports 4882812500 mbytes available in 3000000000 files"},
        // 36 + 9 + 10 + 21 + 10 + 6 = 92 characters: written whole, no padding.
        FigureCase{"text wider than 75", std::string(36, 'N'), 9'999'999'999'999, 1'234'567'890,
                   std::string(36, 'N') + " reports 9765624999 mbytes available in 1234567890 files"}));

TEST(ListBanners, EmptySystemNameLeavesTheBannerTextStartingWithItsWords) {
  FrameRun f;
  f.OpenLists(false);
  lister::WriteTopBanner(f.run.services, f.run.lists.allfiles, f.run.stats);
  const std::string list = f.Allfiles();
  EXPECT_EQ(list, Banner("", "5-3-1997"));
  // Spells the words out, so that the check does not rest on the model's banner alone. The text
  // keeps the blank that follows the name.
  EXPECT_NE(list.find(Framed(" created this Allfiles on 5-3-1997")), std::string::npos);
}

TEST(ListBanners, MissingHeaderFileEndsTheRunBeforeAnythingIsWritten) {
  FrameRun f;
  f.OpenLists(true);
  FillStats(f.run.stats);
  f.SetName(f.run.settings.setup.AllfilesHeaderFileName, "MISSING.HDR");

  auto ended = ExpectRunEnd([&] { lister::WriteListHeads(f.run.services, f.run.settings, f.run.lists, f.run.stats); });
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exitCode, 1);
  EXPECT_NE(f.screen.transcript().find("ERROR : Cannot open file for input: \"" + f.Host("MISSING.HDR") + "\""),
            std::string::npos)
      << f.screen.transcript();
  // Both lists were open, so the header must be opened before the banner goes to either of them.
  EXPECT_EQ(f.Allfiles(), "");
  EXPECT_EQ(f.Newfiles(), "");
}

TEST(ListBanners, MissingFooterFileFailsAfterTheStatisticsBox) {
  FrameRun f;
  f.OpenLists(true);
  FillStats(f.run.stats);
  f.dir.Write("AFOOT.TXT", "All foot\r\n");
  f.SetName(f.run.settings.setup.AllfilesFooterFileName, "AFOOT.TXT");
  f.SetName(f.run.settings.setup.NewfilesFooterFileName, "GONE.FTR");

  // Only the tails are written, so neither list has a banner. The Newfiles box is already in place
  // when its footer cannot be opened.
  auto ended = ExpectRunEnd([&] { lister::WriteListTails(f.run.services, f.run.settings, f.run.lists, f.run.stats); });
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exitCode, 1);
  EXPECT_NE(f.screen.transcript().find("ERROR : Cannot open file for input: \"" + f.Host("GONE.FTR") + "\""),
            std::string::npos)
      << f.screen.transcript();
  EXPECT_EQ(f.Allfiles(), Box(kExampleBox) + "All foot\r\n");
  EXPECT_EQ(f.Newfiles(), Box(kExampleBox));
}

}  // namespace
