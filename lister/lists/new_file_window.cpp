#include "lister/lists/new_file_window.h"
#include "common/date_time.h"

#include <string_view>

namespace lister {

namespace new_file_window_detail {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Characters pos+1 and pos+2 of text (0-based pos), as many of them as exist.
std::uint16_t DateGroup(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  std::string_view group = text.substr(pos, 2);
  // Two digits, as nearly every group has them; the parser has signs, blanks and "$" too.
  if (group.size() == 2 && IsDigit(group[0]) && IsDigit(group[1])) {
    return static_cast<std::uint16_t>((group[0] - '0') * 10 + (group[1] - '0'));
  }
  // Two characters at most, so the 16-bit field takes the value as DOS would: wrapped.
  return static_cast<std::uint16_t>(common::ParseIntOrZero(group));
}

}  // namespace

bool OtherDateCount(std::string_view text, bool monthFirst, std::int64_t& count) {
  return GroupsCount(DateGroup(text, 0), DateGroup(text, 3), DateGroup(text, 6), monthFirst,
                     count);
}

}  // namespace new_file_window_detail

CalendarDate EntryCalendarDate(std::string_view dateText, bool monthFirst) {
  using namespace new_file_window_detail;
  std::uint16_t first = 0;
  std::uint16_t second = 0;
  std::uint16_t yy = 0;
  CalendarDate date;
  // Only two digits in each of the three places make a day; the window reads more texts
  // ("01-01-2024" as 2020, "01-01-1x" as 2000), and none of them is one.
  if (!PlainDateGroups(dateText, first, second, yy)) return date;
  std::uint16_t month = monthFirst ? first : second;
  std::uint16_t day = monthFirst ? second : first;
  // The same 16-bit year as the window counts, so a date is new exactly when it looks new.
  int year = static_cast<std::uint16_t>(1900 + yy);
  if (year < 1970) year += 100;
  if (!IsMonth(month) || day < 1) return date;
  static constexpr std::uint8_t kMonthDays[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (day > kMonthDays[month] || (month == 2 && day == 29 && !leap)) return date;
  date.valid = true;
  date.year = static_cast<std::uint16_t>(year);
  date.month = static_cast<std::uint8_t>(month);
  date.day = static_cast<std::uint8_t>(day);
  return date;
}

std::int64_t DateTimeToSeconds(const common::DateTimeRecord& when) {
  return new_file_window_detail::DayCount(when.Year, when.Month, when.Day) +
         std::int64_t{when.Hour} * 3'600 + std::int64_t{when.Minute} * 60 +
         std::int64_t{when.Second};
}

bool IsNewFile(std::string_view dateText, bool monthFirst, std::int32_t days,
               const common::DateTimeRecord& now) {
  return IsNewFileAt(dateText, monthFirst, NewFileThreshold(DateTimeToSeconds(now), days));
}

}  // namespace lister
