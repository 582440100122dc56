#pragma once
#include <cstdint>
#include <string_view>

#include "common/text_helpers.h"
#include "lister/run_state.h"

namespace lister {

// Seconds count of a date and time (365-day years, day term Day * 86400), 64-bit.
std::int64_t DateTimeToSeconds(const common::DateTimeRecord& when);

// Whether a file of this date text is new on `now` with a window of `days` days.
bool IsNewFile(std::string_view dateText, bool monthFirst, std::int32_t days,
               const common::DateTimeRecord& now);

// IsNewFile in two steps, for many dates tested at one clock reading: a file is new when
// the count of its date lies above the threshold of the reading's count.
std::int64_t NewFileThreshold(std::int64_t nowCount, std::int32_t days);
bool IsNewFileAt(std::string_view dateText, bool monthFirst, std::int64_t threshold);

}  // namespace lister
