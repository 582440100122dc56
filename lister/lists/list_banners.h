#pragma once
#include "lister/lists/run_state.h"

namespace lister {

void WriteListHeads(RunState& run);
void WriteListTails(RunState& run);
void WriteTopBanner(const RunState& run, dos::TextWriter& list, SystemStats stats);
void WriteStatisticsBox(const RunState& run, dos::TextWriter& list, SystemStats stats);

}  // namespace lister
