/*
 * Keeps the new-file threshold until the clock's reading mark changes.
 */
#include "lister/lists/new_file_clock.h"

#include "common/date_time.h"
#include "common/text_helpers.h"
#include "lister/lists/new_file_window.h"

namespace lister {

std::int64_t NewFileClock::Threshold() {
  std::int64_t mark = clock_.ReadingMark();
  // Without the kNoMark test, a clock that gives no mark would match the initial mark_ and get
  // threshold 0.
  if (mark == dos::Clock::kNoMark || mark != mark_) {
    threshold_ = NewFileThreshold(DateTimeToSeconds(common::GetDateTime(clock_)), days_);
    mark_ = mark;
  }
  return threshold_;
}

}  // namespace lister
