/*
 * Checks how a listing's date text is counted in seconds and held against a window of days before
 * a given moment, and how the same text becomes a real calendar date. The moment is passed in as a
 * record built by At, so no clock is read here. Window cases sit in tables and go through
 * ExpectWindow, while the calendar cases are a parameterised suite. The two halves treat the text
 * differently: the window counts 365 days in a year and accepts cut-off texts, the calendar knows
 * leap years and wants two digits in each place.
 */
#include "lister/lists/new_file_window.h"
#include "common/date_time.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using common::DateTimeRecord;

// Leaving out the time gives midnight, which is also the moment a date in a listing counts from.
DateTimeRecord At(std::uint16_t year, std::uint16_t month, std::uint16_t day,
                  std::uint16_t hour = 0, std::uint16_t minute = 0, std::uint16_t second = 0) {
  DateTimeRecord when;
  when.Year = year;
  when.Month = month;
  when.Day = day;
  when.Hour = hour;
  when.Minute = minute;
  when.Second = second;
  return when;
}

// The count is 365-day years since 1970, plus the days before the month, plus the day itself,
// which is not reduced by one. So 1 January 1970 is 86,400 and not 0, and 23 May 1996 is 26 years,
// the 120 days of January to April in a common year, and 23.
TEST(DateTimeToSeconds, CountsFromTheFormula) {
  EXPECT_EQ(lister::DateTimeToSeconds(At(1970, 1, 1)), 86'400);
  EXPECT_EQ(lister::DateTimeToSeconds(At(1970, 1, 1, 1, 2, 3)), 86'400 + 3'723);
  EXPECT_EQ(lister::DateTimeToSeconds(At(1996, 5, 23)),
            26LL * 31'536'000 + (120 + 23) * 86'400LL);
  // No leap years: 29 February is 1 March, and 1 January follows 31 December by one day.
  EXPECT_EQ(lister::DateTimeToSeconds(At(1996, 2, 29)), lister::DateTimeToSeconds(At(1996, 3, 1)));
  EXPECT_EQ(lister::DateTimeToSeconds(At(1997, 1, 1)) - lister::DateTimeToSeconds(At(1996, 12, 31)),
            86'400);
}

// The count for 2100 is about 4.1 billion, past what a signed 32-bit number holds. Years before
// 1970 are moved up by 100, and 1969 is the last of them: it lands on 2069.
TEST(DateTimeToSeconds, DoesNotWrapAfter2037AndReadsEarlyYearsAsThisCentury) {
  EXPECT_EQ(lister::DateTimeToSeconds(At(2100, 1, 1)), 130LL * 31'536'000 + 86'400);
  EXPECT_GT(lister::DateTimeToSeconds(At(2038, 1, 20)), lister::DateTimeToSeconds(At(2037, 12, 31)));
  // A "26" of a listing is read as 1926 and must count as 2026.
  EXPECT_EQ(lister::DateTimeToSeconds(At(1926, 12, 22)), lister::DateTimeToSeconds(At(2026, 12, 22)));
  EXPECT_EQ(lister::DateTimeToSeconds(At(1969, 12, 31)), lister::DateTimeToSeconds(At(2069, 12, 31)));
}

struct WindowCase {
  DateTimeRecord now;
  std::int32_t days;
  std::string dateText;
  bool monthFirst;
  bool isNew;
};

std::ostream& operator<<(std::ostream& out, const WindowCase& c) {
  return out << "now " << c.now.Year << '-' << c.now.Month << '-' << c.now.Day << ' '
             << c.now.Hour << ':' << c.now.Minute << ':' << c.now.Second << ", days " << c.days
             << ", date \"" << c.dateText << "\" " << (c.monthFirst ? "(mm-dd-yy)" : "(dd-mm-yy)")
             << " -> " << (c.isNew ? "new" : "not new");
}

// The trace prints the whole case, since a failure inside a table loop would otherwise show just
// this one line.
void ExpectWindow(const WindowCase& c) {
  SCOPED_TRACE(testing::PrintToString(c));
  EXPECT_EQ(lister::IsNewFile(common::ShortString(c.dateText), c.monthFirst, c.days, c.now), c.isNew);
}

// A date is new when its midnight is later than now minus the days. At 00:00:00 the limit is 16
// May 00:00:00, which 05-16-96 equals without passing, so the comparison is strict. At 23:59:59
// the limit is 16 May 23:59:59, still before 17 May.
TEST(IsNewFile, SevenDaysOn23May1996AtAnyTimeOfDay) {
  for (DateTimeRecord now : {At(1996, 5, 23, 0, 0, 0), At(1996, 5, 23, 12, 0, 0),
                             At(1996, 5, 23, 23, 59, 59)}) {
    // The element type is spelled out because a range-for cannot deduce it from nested braces.
    for (const WindowCase& c : std::initializer_list<WindowCase>{
             {now, 7, "05-23-96", true, true},    // today
             {now, 7, "05-17-96", true, true},    // N - 1 days back
             {now, 7, "05-16-96", true, false},   // N days back
             {now, 7, "05-24-96", true, true},    // tomorrow
             {now, 7, "17-05-96", false, true},   // disk order
             {now, 7, "16-05-96", false, false},
             {now, 7, "23-05-96", false, true},
             {now, 7, "05-23-95", true, false},   // a year back
         }) {
      ExpectWindow(c);
    }
  }
}

// At 08:00, 0 days puts the limit at 23 May 08:00, so today's own midnight is already too old and
// tomorrow is new. With -1 day the limit lies ahead, at 24 May 06:00 in the 2026 cases. Across the
// year end, 3 January 1997 less 7 days is 27 December at 09:00, which leaves the 28th new and the
// 27th not.
TEST(IsNewFile, EdgesOfTheWindow) {
  for (const WindowCase& c : std::initializer_list<WindowCase>{
           {At(1996, 5, 23, 8), 1, "05-23-96", true, true},
           {At(1996, 5, 23, 8), 1, "05-22-96", true, false},
           {At(1996, 5, 23, 8), 0, "05-23-96", true, false},
           {At(1996, 5, 23, 8), 0, "05-24-96", true, true},
           // Year end.
           {At(1997, 1, 3, 9), 7, "12-28-96", true, true},
           {At(1997, 1, 3, 9), 7, "12-27-96", true, false},
           {At(1997, 1, 3, 9), 7, "01-03-97", true, true},
           // Leap day: 29 February counts as 1 March.
           {At(1996, 3, 1, 10), 1, "02-29-96", true, true},
           {At(1996, 3, 1, 10), 1, "02-28-96", true, false},
           {At(1996, 3, 2, 10), 2, "02-29-96", true, true},
           {At(1996, 3, 2, 10), 2, "03-01-96", true, true},
           {At(1996, 3, 2, 10), 2, "02-28-96", true, false},
           // This century: "26" is 2026, "99" stays 1999.
           {At(2026, 12, 23, 15), 7, "12-22-26", true, true},
           {At(2026, 12, 23, 15), 7, "12-17-26", true, true},
           {At(2026, 12, 23, 15), 7, "12-16-26", true, false},
           {At(2026, 12, 23, 15), 7, "22-12-26", false, true},
           {At(2026, 12, 23, 15), 7, "16-12-26", false, false},
           {At(2026, 12, 23, 15), 7, "12-22-96", true, false},
           {At(2000, 1, 3, 6), 7, "12-28-99", true, true},
           {At(2000, 1, 3, 6), 7, "12-27-99", true, false},
           {At(2000, 1, 3, 6), 7, "01-03-00", true, true},
           // A window wider than 24,855 days reaches back past 1970 without wrapping.
           {At(2026, 5, 23, 6), 30'000, "01-01-70", true, true},
           {At(2026, 5, 23, 6), 255, "01-01-70", true, false},
           {At(2026, 5, 23, 6), -1, "05-24-26", true, false},
           {At(2026, 5, 23, 6), -1, "05-25-26", true, true},
       }) {
    ExpectWindow(c);
  }
}

// From 2000 a window of 30,000 days reaches back past 1970, so age cannot be what rejects these
// texts. Read day first, 05-13-00 has month 13.
TEST(IsNewFile, DatesWithoutAMonthAreNeverNew) {
  DateTimeRecord now = At(2000, 5, 23, 12);
  // The backslash keeps two question marks and a hyphen from forming a trigraph in older C++
  // modes.
  for (const WindowCase& c : std::initializer_list<WindowCase>{
           {now, 30'000, "?\?-?\?-?\?", false, false},  // a file missing from disk
           {now, 30'000, "?\?-?\?-?\?", true, false},
           {now, 30'000, "13-01-00", true, false},
           {now, 30'000, "00-01-00", true, false},
           {now, 30'000, "05-13-00", false, false},
           {now, 30'000, "", true, false},
           {now, 30'000, "5-23-00", true, false},  // "5-" is not a number
       }) {
    ExpectWindow(c);
  }
}

TEST(IsNewFile, ShortTextsReadTheCharactersThatExist) {
  // On 23 May 2000 with 7 days: a missing year group is 0, that is 1900, counted as 2000.
  DateTimeRecord now = At(2000, 5, 23, 12);
  // The limit is 16 May 2000 at 12:00, so 23 May passes even with its year cut off, while day 2 of
  // May does not.
  for (const WindowCase& c : std::initializer_list<WindowCase>{
           {now, 7, "05-23-0", true, true},
           {now, 7, "05-23-", true, true},
           {now, 7, "05-23", true, true},
           {now, 7, "05-2", true, false},  // day 2
           {now, 7, "05-", true, false},   // day 0 of May: 30 April
           {now, 7, "05", true, false},
           {now, 7, "23-05", false, true},
           {now, 7, "2", false, false},
       }) {
    ExpectWindow(c);
  }
}

}  // namespace

namespace {

struct CalendarCase {
  std::string text;
  bool monthFirst;
  bool valid;
  int year, month, day;
};
void PrintTo(const CalendarCase& c, std::ostream* os) {
  *os << '"' << c.text << '"' << (c.monthFirst ? " month first" : " day first");
}

class EntryCalendarDate : public ::testing::TestWithParam<CalendarCase> {};

TEST_P(EntryCalendarDate, ReadsTheYearAsTheWindowCountsIt) {
  const CalendarCase& c = GetParam();
  // The lister:: is needed: inside this test the bare name means the fixture class.
  lister::CalendarDate date = lister::EntryCalendarDate(c.text, c.monthFirst);
  ASSERT_EQ(date.valid, c.valid);
  // The zeros in the table's invalid rows are fillers and are not compared.
  if (!c.valid) return;
  EXPECT_EQ(date.year, c.year);
  EXPECT_EQ(date.month, c.month);
  EXPECT_EQ(date.day, c.day);
}

// Years 70 to 99 belong to the 1900s and 00 to 69 to the 2000s. The separators are not checked, as
// 01/02/95 shows.
INSTANTIATE_TEST_SUITE_P(
    Dates, EntryCalendarDate,
    ::testing::Values(CalendarCase{"02-01-93", true, true, 1993, 2, 1},
                      CalendarCase{"02-01-93", false, true, 1993, 1, 2},
                      CalendarCase{"12-31-99", true, true, 1999, 12, 31},
                      CalendarCase{"01-01-70", true, true, 1970, 1, 1},
                      CalendarCase{"01-01-00", true, true, 2000, 1, 1},
                      CalendarCase{"12-31-69", true, true, 2069, 12, 31},
                      CalendarCase{"02-29-96", true, true, 1996, 2, 29},
                      CalendarCase{"02-29-00", true, true, 2000, 2, 29},
                      CalendarCase{"02-29-95", true, false, 0, 0, 0},
                      CalendarCase{"04-31-95", true, false, 0, 0, 0},
                      CalendarCase{"00-10-95", true, false, 0, 0, 0},
                      CalendarCase{"13-10-95", true, false, 0, 0, 0},
                      CalendarCase{"10-00-95", true, false, 0, 0, 0},
                      CalendarCase{"?\?-?\?-?\?", false, false, 0, 0, 0},
                      // Only two digits in each place make a day, whatever the window
                      // makes of the other texts.
                      CalendarCase{"1-2-95", true, false, 0, 0, 0},
                      CalendarCase{"01-01-2024", true, false, 0, 0, 0},
                      CalendarCase{"01-01-1x", true, false, 0, 0, 0},
                      CalendarCase{" 1-01-95", true, false, 0, 0, 0},
                      CalendarCase{"01-01-95 ", true, false, 0, 0, 0},
                      CalendarCase{"01/02/95", true, true, 1995, 1, 2}));

}  // namespace
