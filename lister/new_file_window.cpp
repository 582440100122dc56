#include "lister/new_file_window.h"

#include <array>
#include <bit>
#include <cstring>
#include <string_view>

namespace lister {

namespace {

constexpr std::array<std::int64_t, 13> kDaysBeforeMonth = {0,   0,   31,  59,  90,  120, 151,
                                                          181, 212, 243, 273, 304, 334};

static_assert(std::endian::native == std::endian::little);

bool IsMonth(std::uint16_t month) { return month >= 1 && month <= 12; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The count of a day at 00:00:00.
std::int64_t DayCount(std::int64_t year, std::uint16_t month, std::int64_t day) {
  // Two-digit years were read as 19yy; those before 1970 are this century's.
  if (year < 1970) year += 100;
  std::int64_t daysBeforeMonth = IsMonth(month) ? kDaysBeforeMonth[month] : 0;
  return (year - 1970) * 31'536'000 + (daysBeforeMonth + day) * 86'400;
}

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

// The three groups of "mm-dd-yy" (or "dd-mm-yy") in digits, as nearly every date is
// written, read at once: false for any other text.
bool PlainDateGroups(std::string_view text, std::uint16_t& first, std::uint16_t& second,
                     std::uint16_t& year) {
  if (text.size() != 8) return false;
  constexpr std::uint64_t kDigitPlaces = 0xFFFF00FFFF00FFFF;  // all but the separators
  constexpr std::uint64_t kZeros = 0x3030303030303030 & kDigitPlaces;
  constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0 & kDigitPlaces;
  constexpr std::uint64_t kSixes = 0x0606060606060606 & kDigitPlaces;
  std::uint64_t bytes;
  std::memcpy(&bytes, text.data(), sizeof bytes);
  bytes &= kDigitPlaces;
  if ((bytes & kHighNibbles) != kZeros || ((bytes + kSixes) & kHighNibbles) != kZeros) return false;
  // Each byte the tens of its group times ten plus the next byte: the groups' values.
  std::uint64_t digits = bytes - kZeros;
  std::uint64_t pairs = digits * 10 + (digits >> 8);
  first = static_cast<std::uint16_t>(pairs & 0xFF);
  second = static_cast<std::uint16_t>((pairs >> 24) & 0xFF);
  year = static_cast<std::uint16_t>((pairs >> 48) & 0xFF);
  return true;
}

// The count of a date text at 00:00:00; false when it has no month.
bool DateCount(std::string_view text, bool monthFirst, std::int64_t& count) {
  std::uint16_t first = 0;
  std::uint16_t second = 0;
  std::uint16_t year = 0;
  if (!PlainDateGroups(text, first, second, year)) {
    first = DateGroup(text, 0);
    second = DateGroup(text, 3);
    year = DateGroup(text, 6);
  }
  std::uint16_t month = monthFirst ? first : second;
  std::uint16_t day = monthFirst ? second : first;
  if (!IsMonth(month)) return false;
  // The year is a 16-bit field: a group that wrapped wraps the year with it.
  count = DayCount(static_cast<std::uint16_t>(1900 + year), month, day);
  return true;
}

}  // namespace

std::int64_t DateTimeToSeconds(const common::DateTimeRecord& when) {
  return DayCount(when.Year, when.Month, when.Day) + std::int64_t{when.Hour} * 3'600 +
         std::int64_t{when.Minute} * 60 + std::int64_t{when.Second};
}

std::int64_t NewFileThreshold(std::int64_t nowCount, std::int32_t days) {
  return nowCount - std::int64_t{days} * 86'400;
}

bool IsNewFileAt(std::string_view dateText, bool monthFirst, std::int64_t threshold) {
  std::int64_t count = 0;
  // No month, no date: "??-??-??" of a file missing from disk is never new.
  if (!DateCount(dateText, monthFirst, count)) return false;
  return threshold < count;
}

bool IsNewFile(std::string_view dateText, bool monthFirst, std::int32_t days,
               const common::DateTimeRecord& now) {
  return IsNewFileAt(dateText, monthFirst, NewFileThreshold(DateTimeToSeconds(now), days));
}

}  // namespace lister
