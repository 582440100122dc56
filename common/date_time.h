#pragma once
// The clock's reading as the old date and time record held it, without the day of the week.
#include <cstdint>

#include "platform/dos/clock.h"

namespace common {

struct DateTimeRecord {
  std::uint16_t Year = 0;
  std::uint16_t Month = 0;
  std::uint16_t Day = 0;
  std::uint16_t Hour = 0;
  std::uint16_t Minute = 0;
  std::uint16_t Second = 0;
};
DateTimeRecord GetDateTime(const dos::Clock& clock);

}  // namespace common
