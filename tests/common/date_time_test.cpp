/*
 * A fixed clock is given seven distinct numbers, so a field filled from the wrong one, the weekday
 * 1 included, fails a check.
 */
#include "common/date_time.h"

#include <gtest/gtest.h>

#include "tests/support/fixed_clock.h"

namespace {

TEST(GetDateTime, CopiesTheClockWithoutDayOfWeek) {
  testing_support::FixedClock clock(1995, 3, 6, 1, 9, 5, 59);
  common::DateTimeRecord when = common::GetDateTime(clock);
  EXPECT_EQ(when.Year, 1995);
  EXPECT_EQ(when.Month, 3);
  EXPECT_EQ(when.Day, 6);
  EXPECT_EQ(when.Hour, 9);
  EXPECT_EQ(when.Minute, 5);
  EXPECT_EQ(when.Second, 59);
}

}  // namespace
