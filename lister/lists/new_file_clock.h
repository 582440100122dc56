#pragma once
// The threshold of the new-file test at the moment of each entry. The clock is asked for
// every entry, so that a run passing midnight judges the entries after it by the new date,
// but it is read again only when its reading mark says the reading may have moved.
#include <cstdint>

#include "platform/dos/clock.h"

namespace lister {

class NewFileClock {
 public:
  NewFileClock(const dos::Clock& clock, std::int32_t days) : clock_(clock), days_(days) {}

  // The threshold of NewFileThreshold for the clock's reading now.
  std::int64_t Threshold();

 private:
  const dos::Clock& clock_;
  std::int32_t days_;
  std::int64_t mark_ = dos::Clock::kNoMark;
  std::int64_t threshold_ = 0;
};

}  // namespace lister
