#pragma once
#include "lister/run_state.h"

namespace lister {

// Fills ProBoardDir, OnlineDays, SystemCalls, SystemName and UserCount of run.stats.
void ReadProBoardData(RunState& run);

}  // namespace lister
