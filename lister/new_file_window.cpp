#include "lister/new_file_window.h"

#include <array>
#include <string_view>

namespace lister {

namespace {

constexpr std::array<std::int64_t, 13> kDaysBeforeMonth = {0,   0,   31,  59,  90,  120, 151,
                                                          181, 212, 243, 273, 304, 334};

bool IsMonth(std::uint16_t month) { return month >= 1 && month <= 12; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Characters pos+1 and pos+2 of text (0-based pos), as many of them as exist.
std::uint16_t DateGroup(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  std::string_view group = text.substr(pos, 2);
  // Two digits, as nearly every date has them; the parser has signs, blanks and "$" too.
  if (group.size() == 2 && IsDigit(group[0]) && IsDigit(group[1])) {
    return static_cast<std::uint16_t>((group[0] - '0') * 10 + (group[1] - '0'));
  }
  // Two characters at most, so the 16-bit field takes the value as DOS would: wrapped.
  return static_cast<std::uint16_t>(common::ParseIntOrZero(group));
}

}  // namespace

std::int64_t DateTimeToSeconds(const common::DateTimeRecord& when) {
  std::int64_t year = when.Year;
  // Two-digit years were read as 19yy; those before 1970 are this century's.
  if (year < 1970) year += 100;
  std::int64_t daysBeforeMonth = IsMonth(when.Month) ? kDaysBeforeMonth[when.Month] : 0;
  return (year - 1970) * 31'536'000 + daysBeforeMonth * 86'400 +
         std::int64_t{when.Day} * 86'400 + std::int64_t{when.Hour} * 3'600 +
         std::int64_t{when.Minute} * 60 + std::int64_t{when.Second};
}

bool IsNewFile(std::string_view dateText, bool monthFirst, std::int32_t days,
               const common::DateTimeRecord& now) {
  std::int64_t nowCount = DateTimeToSeconds(now);

  common::DateTimeRecord file;
  std::uint16_t first = DateGroup(dateText, 0);
  std::uint16_t second = DateGroup(dateText, 3);
  file.Month = monthFirst ? first : second;
  file.Day = monthFirst ? second : first;
  file.Year = static_cast<std::uint16_t>(1900 + DateGroup(dateText, 6));
  // No month, no date: "??-??-??" of a file missing from disk is never new.
  if (!IsMonth(file.Month)) return false;

  std::int64_t threshold = nowCount - std::int64_t{days} * 86'400;
  return threshold < DateTimeToSeconds(file);
}

}  // namespace lister
