#include "platform/dos/clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/dos/dos_error.h"

namespace {

struct TickCase {
  std::int64_t ns;
  std::int32_t ticks;
};

TEST(Clock, NanosecondsToTicksIsExactFloor) {
  // ticks = floor(ns * 1193180 / (65536 * 10^9)); one tick is 54925493.2198 ns.
  const TickCase cases[] = {
      {0, 0},
      {54925493, 0},
      {54925494, 1},
      {1000000000, 18},       // 18.2065
      {10000000000, 182},     // 182.065
      {3600000000000, 65543},  // 65543.33
      {86400000000000, 1573040},  // a day: 1573040.04, the PC's 0x1800B0
      // 2^32 + 5 ticks begin at ceil((2^32 + 5) * 65536e9 / 1193180) ns; 32 bits keep 5.
      {235903197370334736, 5},
      {235903197370334735, 4},
      {-1, -1},  // floor, not truncation
  };
  for (const TickCase& c : cases) EXPECT_EQ(dos::NanosecondsToTicks(c.ns), c.ticks) << c.ns;
}

TEST(Clock, TickDifferencesGiveTheClosingLineSeconds) {
  // The closing line turns ticks back into seconds; 18 ticks are 0 s, 19 are 1 s.
  std::int32_t start = dos::NanosecondsToTicks(123456789000);
  std::int32_t end = dos::NanosecondsToTicks(123456789000 + 1000000000);
  EXPECT_EQ(end - start, 18);
}

TEST(Clock, TicksAdvanceWithTheMonotonicClock) {
  // The ticks between two reads lie between those of the least and the most time that can
  // have passed between them, however long a loaded machine keeps the test waiting.
  auto nanoseconds = [] {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
  };
  dos::Clock clock;
  const std::int64_t beforeFirst = nanoseconds();
  const std::int32_t first = clock.Ticks();
  const std::int64_t afterFirst = nanoseconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(330));  // 6 ticks at the least
  const std::int64_t beforeSecond = nanoseconds();
  const std::int32_t second = clock.Ticks();
  const std::int64_t afterSecond = nanoseconds();
  const std::int32_t elapsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(second) -
                                                         static_cast<std::uint32_t>(first));
  // A span of ns holds floor(ns / tick) or one more tick boundary.
  EXPECT_GE(elapsed, dos::NanosecondsToTicks(beforeSecond - afterFirst));
  EXPECT_LE(elapsed, dos::NanosecondsToTicks(afterSecond - beforeFirst) + 1);
  EXPECT_GE(elapsed, 6);
}

TEST(Clock, NowIsTheLocalTimeOfTheSystemClock) {
  // Read the same clock around the call: time() runs on a coarser clock that can still show
  // the last second just after Now() has seen the next one. Under load the two reads may lie
  // seconds apart, so any second between them will do.
  auto seconds = [] {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec;
  };
  dos::Clock clock;
  const std::time_t before = seconds();
  const dos::LocalDateTime now = clock.Now();
  const std::time_t after = seconds();
  auto same = [](const dos::LocalDateTime& x, const dos::LocalDateTime& y) {
    return x.year == y.year && x.month == y.month && x.day == y.day &&
           x.dayOfWeek == y.dayOfWeek && x.hour == y.hour && x.minute == y.minute &&
           x.second == y.second;
  };
  bool found = false;
  for (std::time_t t = before; t <= after && !found; ++t) found = same(now, dos::ToLocalDateTime(t));
  EXPECT_TRUE(found);
}

TEST(Clock, ToLocalDateTimeFields) {
  // 951868799 s is Tuesday 29 February 2000, 23:59:59 UTC; one hour east it is 1 March.
  struct Want {
    const char* tz;
    std::uint16_t month, day, dayOfWeek, hour;
    std::int32_t offset;
  };
  const char* saved = std::getenv("TZ");
  std::string savedTz = saved ? saved : "";
  // POSIX TZ counts west of UTC positive; the offset of the record counts east.
  for (Want w : {Want{"UTC0", 2, 29, 2, 23, 0}, Want{"CET-1", 3, 1, 3, 0, 3600},
                 Want{"EST5", 2, 29, 2, 18, -5 * 3600}}) {
    setenv("TZ", w.tz, 1);
    dos::LocalDateTime t = dos::ToLocalDateTime(951868799);
    EXPECT_EQ(t.year, 2000) << w.tz;
    EXPECT_EQ(t.month, w.month) << w.tz;
    EXPECT_EQ(t.day, w.day) << w.tz;
    EXPECT_EQ(t.dayOfWeek, w.dayOfWeek) << w.tz;
    EXPECT_EQ(t.hour, w.hour) << w.tz;
    EXPECT_EQ(t.minute, 59) << w.tz;
    EXPECT_EQ(t.second, 59) << w.tz;
    EXPECT_EQ(t.utcOffsetSeconds, w.offset) << w.tz;
  }
  if (saved) {
    setenv("TZ", savedTz.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
}

}  // namespace
