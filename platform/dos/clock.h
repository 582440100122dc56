#pragma once
#include <cstdint>
#include <ctime>

namespace dos {

struct LocalDateTime {
  std::uint16_t year = 0;       // all four digits
  std::uint16_t month = 0;      // 1..12
  std::uint16_t day = 0;        // 1..31
  std::uint16_t dayOfWeek = 0;  // 0 = Sunday
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::int32_t utcOffsetSeconds = 0;  // east of UTC positive, as the zone had it then
};

// Local date and time of a host time stamp (honours TZ).
LocalDateTime ToLocalDateTime(std::time_t t);

// The clock of a run; tests substitute a fixed one.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() const;
  // PC timer ticks (1193180 / 65536 per second) from a monotonic clock.
  virtual std::int32_t Ticks() const;

  // A mark that stays the same for as long as Now() gives the same reading, so that a caller
  // asked for the time of every entry of a listing reads the clock again only when the mark
  // moves; kNoMark when the clock cannot promise that. The host clock reads the local time
  // of the second of time(), so the second itself is its mark. A clock that overrides Now()
  // overrides this too.
  static constexpr std::int64_t kNoMark = -1;
  virtual std::int64_t ReadingMark() const;
};

// Ticks in a monotonic interval of the given nanoseconds: floor(ns * 1193180 / 65536 / 1e9).
std::int32_t NanosecondsToTicks(std::int64_t ns);

}  // namespace dos
