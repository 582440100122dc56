#pragma once
#include "lister/run_state.h"

namespace lister {

void WalkAreas(RunState& run);
void WriteAreaHeader(dos::TextWriter& list, const AreaTotals& totals);
void WriteAreaFooter(dos::TextWriter& list, const AreaTotals& totals);
void AddAreaTotals(SystemStats& stats, AreaTotals& totals);

}  // namespace lister
