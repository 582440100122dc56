#pragma once
#include "lister/lists/run_state.h"

namespace lister {

// Appends one timestamped line to Lorvane.LOG, after the run's header the first time.
void LogLine(RunState& run, const ShortString& text);

}  // namespace lister
