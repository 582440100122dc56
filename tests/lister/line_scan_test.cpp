#include "lister/lists/line_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "tests/lister/padded_line.h"

namespace {

using listing_test::PaddedLine;

TEST(LineScan, WordsBlanksAndTheRest) {
  PaddedLine line("NAME.ZIP   123  01-02-96 rest of it ");
  lister::LineScan scan(line.text());
  EXPECT_EQ(scan.Word(), "NAME.ZIP");
  EXPECT_EQ(scan.Word(), "");  // stopped at the blank
  scan.SkipBlanks();
  EXPECT_EQ(scan.Word(), "123");
  scan.SkipBlanks();
  EXPECT_EQ(scan.Word(), "01-02-96");
  scan.SkipBlanks();
  EXPECT_EQ(scan.Rest(), "rest of it ");
  EXPECT_FALSE(scan.AtEnd());
  EXPECT_EQ(scan.Next(), 'r');
}

TEST(LineScan, FindsAcrossStepsAndStopsAtTheEnd) {
  // The byte looked for lies in the second and the fifth step of eight; past the end it is
  // not found even where the padding holds it.
  std::string text = std::string(13, 'x') + "]" + std::string(20, 'y') + "]";
  PaddedLine line(text);
  EXPECT_EQ(lister::FindFrom(line.text(), 0, ']'), 13u);
  EXPECT_EQ(lister::FindFrom(line.text(), 14, ']'), 34u);
  EXPECT_EQ(lister::FindFrom(line.text().substr(0, 34), 14, ']'), 34u);
  const std::string blanksThenZ = std::string(17, ' ') + "z";
  PaddedLine blanks(blanksThenZ);
  EXPECT_EQ(lister::NonBlankFrom(blanks.text(), 0), 17u);
  EXPECT_EQ(lister::NonBlankFrom(blanks.text().substr(0, 17), 0), 17u);
  EXPECT_EQ(lister::BlankFrom(blanks.text(), 17), 18u);
}

struct CounterCase {
  std::string rest;
  std::string inside;
  std::string restAfter;
  std::int64_t counts;
};

std::ostream& operator<<(std::ostream& out, const CounterCase& c) {
  return out << '"' << c.rest << "\" -> [" << c.inside << "], rest \"" << c.restAfter
             << "\", counts " << c.counts;
}

// The counter after the date: what lies between its brackets, what is left for the
// description, and what it counts as (its text filled with "0" to three, then read).
TEST(LineScan, CountersAndWhatTheyCount) {
  for (const CounterCase& c : std::initializer_list<CounterCase>{
           {"[5] desc", "5", "desc", 5},
           {"[1234] desc", "1234", "desc", 1234},
           {"[]   desc", "", "desc", 0},
           {"desc [5]", "", "desc [5]", 0},
           {"", "", "", 0},
           {"[70000] popular", "70000", "popular", 70'000},
           {"[-3] x", "-3", "x", 0},  // "0-3" is no number
           {"[-30] x", "-30", "x", 0},
           {"[$1F] x", "$1F", "x", 31},
           {"[12 no close", "", "no close", 0},
           {"[1/4] manual", "1/4", "manual", 0},
           {"[5]joined more", "5", "more", 5},
           {"[ab cd] e", "ab cd", "cd] e", 0},
           {"[9]", "9", "", 9},
           {"[1234567890] x", "1234567890", "x", 1'234'567'890},
           {"[0042] x", "0042", "x", 42},
       }) {
    SCOPED_TRACE(testing::PrintToString(c));
    PaddedLine line(c.rest);
    lister::LineScan scan(line.text());
    std::string_view inside = scan.Counter();
    EXPECT_EQ(inside, c.inside);
    EXPECT_EQ(scan.Rest(), c.restAfter);
    EXPECT_EQ(lister::CounterValue(inside), c.counts);
  }
}

// Sizes as listings and the disk look-up write them: plain digits of every length read at
// once, the rest through the number grammar, and what is no number counts 0.
TEST(SizeValue, PlainDigitsAndTheRest) {
  struct Case {
    std::string size;
    std::int64_t value;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"7", 7},
           {"00000012", 12},
           {"12345678", 12'345'678},
           {"99999999", 99'999'999},
           {"123456789", 123'456'789},
           {"3221225472", 3'221'225'472LL},
           {"999999999999999999", 999'999'999'999'999'999LL},
           {"   1234", 1234},  // a disk size, padded to 7
           {"   $10", 16},
           {"+5", 5},
           {"-232", -232},
           {"12k", 0},  // a number with more after it is none
           {"1234567x", 0},
           {"MISSING", 0},
           {"", 0},
       }) {
    SCOPED_TRACE(c.size);
    PaddedLine line(c.size);
    EXPECT_EQ(lister::SizeValue(line.text()), c.value);
  }
}

}  // namespace
