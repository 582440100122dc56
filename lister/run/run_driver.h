#pragma once
#include "lister/lists/run_state.h"

namespace lister {

// The whole run sequence; ends by throwing common::RunEnded (closing line, FatalError or
// IoCheck). The console of the current common::ConsoleScope shows it.
[[noreturn]] void RunLister(RunState& run);

}  // namespace lister
