/*
 * Writes the header and footer box of an area into the list of a fresh run, reads the list back
 * and checks it. The parameterized cases compare the whole text with the tests' model of the
 * format, varying numbers, names and figures. The two alignment tests do without the model and
 * measure line lengths and column positions instead, so they also catch a misalignment that model
 * and writer have in common. The list is opened before a box is written to it.
 */
#include "lister/lists/area_boxes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/lister/walk_fixture.h"
#include "tests/support/reference_listing.h"

namespace {

using walk_test::WalkRun;

// The boxes from the tests' model of the list format; number and name, left and right as
// they stand in the title and totals lines.
std::string HeaderBox(const std::string& number, const std::string& name) {
  return reference_listing::Joined(reference_listing::AreaHeaderBox(number, name));
}
std::string FooterBox(const std::string& left, const std::string& right) {
  return reference_listing::Joined(reference_listing::AreaFooterBox(left, right));
}

// Splits a list into its lines (without CR LF).
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Text after the last CR LF is dropped, so a box whose last line lacks its line end gives four
  // lines, not five.
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// Gives the 1-based columns of the vertical bars (0xB3 in the DOS character set), the way the
// tests state positions; indexing the string itself takes column - 1.
std::vector<std::size_t> BarColumns(const std::string& line) {
  std::vector<std::size_t> columns;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\xB3') columns.push_back(i + 1);
  }
  return columns;
}

// numberText and nameField are the expected texts with their padding already in place, so a case
// spells out the field widths itself.
struct HeaderCase {
  std::uint16_t number;
  std::string name;
  std::string numberText;
  std::string nameField;
};
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.number << " \"" << c.name << "\""; }

class AreaHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(AreaHeader, WritesTheFiveLinesOfTheBox) {
  const HeaderCase& c = GetParam();
  WalkRun w;
  w.OpenAllfiles();
  lister::AreaTotals totals;
  totals.areaNumber = c.number;
  totals.areaName = common::ShortString(c.name);
  totals.bytes = 5000;  // the header shows no figures
  lister::WriteAreaHeader(w.run.lists.allfiles, totals);
  EXPECT_EQ(w.Allfiles(), HeaderBox(c.numberText, c.nameField));
}

// Numbers get zeros up to four digits and names get blanks up to 29 characters: "Utilities" is 9 +
// 20. The values 12345 and the 35-letter name are wider than their fields and must come out uncut.
INSTANTIATE_TEST_SUITE_P(
    Titles, AreaHeader,
    ::testing::Values(HeaderCase{7, "Utilities", "0007", "Utilities" + std::string(20, ' ')},
                      HeaderCase{1, std::string(29, 'U'), "0001", std::string(29, 'U')},
                      HeaderCase{0, "", "0000", std::string(29, ' ')},
                      HeaderCase{12345, "Big", "12345", "Big" + std::string(26, ' ')},
                      HeaderCase{42, std::string(35, 'L'), "0042", std::string(35, 'L')}));

// The cases above run under the suite name Titles/AreaHeader, so this plain test can share the
// name AreaHeader.
TEST(AreaHeader, RulesAndTitleLineUpIn79Columns) {
  WalkRun w;
  w.OpenAllfiles();
  lister::AreaTotals totals;
  totals.areaNumber = 9999;
  totals.areaName = common::ShortString(29, 'x');
  lister::WriteAreaHeader(w.run.lists.allfiles, totals);
  std::vector<std::string> lines = Lines(w.Allfiles());
  ASSERT_EQ(lines.size(), 5u);
  // Between the bars at 8 and 40 lie 31 columns: the 29 of the name field and two more.
  const std::vector<std::size_t> junctions{1, 8, 40, 63, 79};
  for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(lines[i].size(), 79u) << "line " << i;
  EXPECT_EQ(BarColumns(lines[2]), junctions);
  for (std::size_t col : {8u, 40u, 63u}) {
    EXPECT_EQ(lines[1][col - 1], '\xD1') << col;
    EXPECT_EQ(lines[3][col - 1], '\xCF') << col;
  }
}

struct FooterCase {
  std::int64_t bytes, files, downloadedBytes, downloads;
  std::string left, right;  // as they stand in the totals line
};
void PrintTo(const FooterCase& c, std::ostream* os) {
  *os << c.bytes << " bytes, " << c.files << " files, " << c.downloadedBytes << " downloaded, "
      << c.downloads << " downloads";
}

class AreaFooter : public ::testing::TestWithParam<FooterCase> {};

TEST_P(AreaFooter, WritesTheFiveLinesOfTheBox) {
  const FooterCase& c = GetParam();
  WalkRun w;
  w.OpenAllfiles();
  lister::AreaTotals totals;
  totals.bytes = c.bytes;
  totals.files = c.files;
  totals.downloadedBytes = c.downloadedBytes;
  totals.downloads = c.downloads;
  // Set to show that the name has no influence: the expected box has no place for it.
  totals.areaName = "not shown";
  lister::WriteAreaFooter(w.run.lists.allfiles, totals);
  EXPECT_EQ(w.Allfiles(), FooterBox(c.left, c.right));
}

// Kilobytes are cut, not rounded: 2047 / 1024 gives 1 and 5000 / 1024 gives 4. The left text is
// filled with blanks on its right to 28 characters, the right text on its left to 44.
INSTANTIATE_TEST_SUITE_P(
    Totals, AreaFooter,
    ::testing::Values(
        FooterCase{0, 0, 0, 0, "0 kbytes in 0 files" + std::string(9, ' '),
                   std::string(10, ' ') + "0 downloaded kbytes in 0 downloads"},
        FooterCase{2047, 2, 5000, 4, "1 kbytes in 2 files" + std::string(9, ' '),
                   std::string(10, ' ') + "4 downloaded kbytes in 4 downloads"},
        // Past the old 32-bit range (3 GiB, 70,000 downloads); texts wider than their fields stand whole.
        FooterCase{3221225472LL, 70000, 3221225472LL * 70000, 70000,
                   "3145728 kbytes in 70000 files",
                   "220200960000 downloaded kbytes in 70000 downloads"}));

TEST(AreaFooter, TotalsLineLinesUpIn79Columns) {
  WalkRun w;
  w.OpenAllfiles();
  lister::AreaTotals totals;
  totals.bytes = 1024 * 1000;
  totals.files = 12;
  lister::WriteAreaFooter(w.run.lists.allfiles, totals);
  std::vector<std::string> lines = Lines(w.Allfiles());
  ASSERT_EQ(lines.size(), 5u);
  for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(lines[i].size(), 79u) << "line " << i;
  // The fields of 28 and 44 characters each have two more columns between their bars: 2 to 31 and
  // 33 to 78.
  EXPECT_EQ(BarColumns(lines[2]), (std::vector<std::size_t>{1, 32, 79}));
  EXPECT_EQ(lines[1][31], '\xD1');
  EXPECT_EQ(lines[3][31], '\xCF');
}

}  // namespace
