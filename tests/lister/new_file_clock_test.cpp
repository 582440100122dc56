#include "lister/lists/new_file_clock.h"

#include <gtest/gtest.h>

#include "common/date_time.h"
#include "lister/lists/new_file_window.h"
#include "tests/support/fixed_clock.h"

namespace {

// A fixed clock that counts how often it is read, with a mark the test sets.
class CountingClock final : public dos::Clock {
 public:
  dos::LocalDateTime Now() const override {
    ++reads;
    return now;
  }
  std::int32_t Ticks() const override { return 0; }
  std::int64_t ReadingMark() const override { return mark; }

  dos::LocalDateTime now{1996, 5, 23, 4, 12, 0, 0};
  std::int64_t mark = 0;
  mutable int reads = 0;
};

std::int64_t CountOf(const dos::LocalDateTime& at) {
  common::DateTimeRecord when{at.year, at.month, at.day, at.hour, at.minute, at.second};
  return lister::DateTimeToSeconds(when);
}

TEST(NewFileClock, ReadsTheClockAgainOnlyWhenItsMarkMoves) {
  CountingClock clock;
  lister::NewFileClock entries(clock, 7);
  EXPECT_EQ(entries.Threshold(), CountOf(clock.now) - 7 * 86'400);
  EXPECT_EQ(entries.Threshold(), CountOf(clock.now) - 7 * 86'400);
  EXPECT_EQ(clock.reads, 1);

  clock.now.day = 24;
  clock.mark = 1;
  EXPECT_EQ(entries.Threshold(), CountOf(clock.now) - 7 * 86'400);
  EXPECT_EQ(clock.reads, 2);
}

TEST(NewFileClock, AClockWithoutAMarkIsReadEveryTime) {
  CountingClock clock;
  clock.mark = dos::Clock::kNoMark;
  lister::NewFileClock entries(clock, 0);
  for (int i = 0; i < 3; ++i) {
    clock.now.second = static_cast<std::uint16_t>(i);
    EXPECT_EQ(entries.Threshold(), CountOf(clock.now));
  }
  EXPECT_EQ(clock.reads, 3);
}

// The fixed clock of the tests moves its mark with its reading, so the tests run the cached
// path that the host clock runs.
TEST(NewFileClock, TheFixedClockOfTheTestsMarksEachReading) {
  testing_support::FixedClock clock(1996, 5, 23, 4, 23, 59, 59);
  lister::NewFileClock entries(clock, 1);
  std::int64_t before = entries.Threshold();
  clock.now.day = 24;
  clock.now.hour = clock.now.minute = clock.now.second = 0;
  EXPECT_EQ(entries.Threshold(), before + 1);
}

}  // namespace
