#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/date_time.h"
#include "common/text_helpers.h"
#include "lister/lists/list_state.h"

namespace lister {

// A date of an entry on the calendar, its year read as the window reads it (a two-digit year
// of 70-99 is 19yy, 00-69 is 20yy); valid is false for a text that names no day of the
// calendar: anything but two digits in each of its three places ("??-??-??", "01-01-2024",
// "1-2-95"), a month outside 1..12, a day its month does not have.
struct CalendarDate {
  bool valid = false;
  std::uint16_t year = 0;
  std::uint8_t month = 0;
  std::uint8_t day = 0;
};
CalendarDate EntryCalendarDate(std::string_view dateText, bool monthFirst);

// Seconds count of a date and time (365-day years, day term Day * 86400), 64-bit.
std::int64_t DateTimeToSeconds(const common::DateTimeRecord& when);

// Whether a file of this date text is new on `now` with a window of `days` days.
bool IsNewFile(std::string_view dateText, bool monthFirst, std::int32_t days,
               const common::DateTimeRecord& now);

// IsNewFile in two steps, for many dates tested at one clock reading: a file is new when
// the count of its date lies above the threshold of the reading's count.
inline std::int64_t NewFileThreshold(std::int64_t nowCount, std::int32_t days) {
  return nowCount - std::int64_t{days} * 86'400;
}
inline bool IsNewFileAt(std::string_view dateText, bool monthFirst, std::int64_t threshold);

// The steps of IsNewFileAt: it is asked of every entry of a listing, so the dates as nearly
// every one is written are counted inline, and only the others with a call.
namespace new_file_window_detail {

inline constexpr std::array<std::int64_t, 13> kDaysBeforeMonth = {0,   0,   31,  59,  90,  120, 151,
                                                                 181, 212, 243, 273, 304, 334};

inline bool IsMonth(std::uint16_t month) { return month >= 1 && month <= 12; }

// The count of a day at 00:00:00.
inline std::int64_t DayCount(std::int64_t year, std::uint16_t month, std::int64_t day) {
  // Two-digit years were read as 19yy; those before 1970 are this century's.
  if (year < 1970) year += 100;
  std::int64_t daysBeforeMonth = IsMonth(month) ? kDaysBeforeMonth[month] : 0;
  return (year - 1970) * 31'536'000 + (daysBeforeMonth + day) * 86'400;
}

// The three groups of "mm-dd-yy" (or "dd-mm-yy") in digits, read at once: false for any
// other text.
inline bool PlainDateGroups(std::string_view text, std::uint16_t& first, std::uint16_t& second,
                            std::uint16_t& year) {
  static_assert(std::endian::native == std::endian::little);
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

// The count of the groups of a date at 00:00:00; false when they have no month.
inline bool GroupsCount(std::uint16_t first, std::uint16_t second, std::uint16_t year,
                        bool monthFirst, std::int64_t& count) {
  std::uint16_t month = monthFirst ? first : second;
  std::uint16_t day = monthFirst ? second : first;
  if (!IsMonth(month)) return false;
  // The year is a 16-bit field: a group that wrapped wraps the year with it.
  count = DayCount(static_cast<std::uint16_t>(1900 + year), month, day);
  return true;
}

// GroupsCount of a date text that is not plain digits.
bool OtherDateCount(std::string_view text, bool monthFirst, std::int64_t& count);

}  // namespace new_file_window_detail

inline bool IsNewFileAt(std::string_view dateText, bool monthFirst, std::int64_t threshold) {
  using namespace new_file_window_detail;
  std::uint16_t first = 0;
  std::uint16_t second = 0;
  std::uint16_t year = 0;
  std::int64_t count = 0;
  bool dated = PlainDateGroups(dateText, first, second, year)
                   ? GroupsCount(first, second, year, monthFirst, count)
                   : OtherDateCount(dateText, monthFirst, count);
  // No month, no date: "??-??-??" of a file missing from disk is never new.
  return dated && threshold < count;
}

}  // namespace lister
