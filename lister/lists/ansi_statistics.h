#pragma once
#include "lister/lists/run_state.h"

namespace lister {

void WriteAnsiStatistics(RunState& run);
// Writes one statistic line, its colour marks ^ | ~ turned into escape sequences, behind a
// cursor-forward sequence that centres its visible characters in 79 columns.
void WriteAnsiLine(dos::TextWriter& file, ShortString line);

}  // namespace lister
