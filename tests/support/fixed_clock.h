#pragma once
// A clock that stands still (or advances only when told), for tests.
#include <cstdint>

#include "platform/dos/clock.h"

namespace testing_support {

class FixedClock final : public dos::Clock {
 public:
  FixedClock() = default;
  FixedClock(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t dayOfWeek,
             std::uint16_t hour = 0, std::uint16_t minute = 0, std::uint16_t second = 0) {
    now.year = year;
    now.month = month;
    now.day = day;
    now.dayOfWeek = dayOfWeek;
    now.hour = hour;
    now.minute = minute;
    now.second = second;
  }
  dos::LocalDateTime Now() const override { return now; }
  std::int32_t Ticks() const override { return ticks; }
  // The reading itself, packed: it moves whenever a test moves `now`.
  std::int64_t ReadingMark() const override {
    return ((((std::int64_t{now.year} * 16 + now.month) * 32 + now.day) * 8 + now.dayOfWeek) * 32 +
            now.hour) * 4096 + now.minute * 64 + now.second;
  }

  dos::LocalDateTime now{};
  std::int32_t ticks = 0;
};

}  // namespace testing_support
