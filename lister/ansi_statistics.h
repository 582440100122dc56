#pragma once
#include "lister/run_state.h"

namespace lister {

void WriteAnsiStatistics(RunState& run);

}  // namespace lister
