#include "platform/dos/clock.h"

#include <time.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace dos {
namespace {

// localtime_r does not look at TZ again, and tzset stats /etc/localtime at every call,
// which a listing of 100,000 files feels; so tzset runs only when TZ has changed.
void FollowTz() {
  static bool known = false;
  static bool wasSet = false;
  static std::string last;
  const char* tz = std::getenv("TZ");
  if (known && wasSet == (tz != nullptr) && (tz == nullptr || last == tz)) return;
  tzset();
  known = true;
  wasSet = tz != nullptr;
  last = tz ? tz : "";
}

}  // namespace

LocalDateTime ToLocalDateTime(std::time_t t) {
  FollowTz();
  std::tm tm{};
  LocalDateTime out;
  if (localtime_r(&t, &tm) == nullptr) return out;
  out.year = static_cast<std::uint16_t>(tm.tm_year + 1900);
  out.month = static_cast<std::uint16_t>(tm.tm_mon + 1);
  out.day = static_cast<std::uint16_t>(tm.tm_mday);
  out.dayOfWeek = static_cast<std::uint16_t>(tm.tm_wday);
  out.hour = static_cast<std::uint16_t>(tm.tm_hour);
  out.minute = static_cast<std::uint16_t>(tm.tm_min);
  // A leap second reads as 59, as a DOS clock cannot show 60.
  out.second = static_cast<std::uint16_t>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
  out.utcOffsetSeconds = static_cast<std::int32_t>(tm.tm_gmtoff);
  return out;
}

LocalDateTime Clock::Now() const {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return ToLocalDateTime(ts.tv_sec);
}

std::int64_t Clock::ReadingMark() const { return static_cast<std::int64_t>(std::time(nullptr)); }

std::int32_t Clock::Ticks() const {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return NanosecondsToTicks(static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec);
}

std::int32_t NanosecondsToTicks(std::int64_t ns) {
  // 1193180 / (65536 * 10^9) reduced by their common factor 20.
  constexpr std::int64_t kNum = 59659;
  constexpr std::int64_t kDen = 3276800000000;
  std::int64_t whole = ns / kDen;
  std::int64_t rest = ns % kDen;
  if (rest < 0) {  // floor, not truncation, for an interval before the epoch
    rest += kDen;
    --whole;
  }
  // rest * kNum < 2^58: no overflow.
  std::int64_t ticks = whole * kNum + rest * kNum / kDen;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks));
}

}  // namespace dos
