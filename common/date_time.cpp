/*
 * Copies one single reading of the clock, so all six fields belong to the same moment.
 */
#include "common/date_time.h"

namespace common {

DateTimeRecord GetDateTime(const dos::Clock& clock) {
  dos::LocalDateTime now = clock.Now();
  DateTimeRecord record;
  record.Year = now.year;
  record.Month = now.month;
  record.Day = now.day;
  record.Hour = now.hour;
  record.Minute = now.minute;
  record.Second = now.second;
  return record;
}

}  // namespace common
