#pragma once
#include "lister/lists/run_state.h"

namespace lister {

// Fills ProBoardDir, OnlineDays, SystemCalls, SystemName and UserCount of run.stats.
void ReadProBoardData(RunState& run);

}  // namespace lister
