#pragma once
#include "lister/lists/list_state.h"

namespace lister {

void WriteAnsiStatistics(const RunServices& services, const RunSettings& settings, const SystemStats& stats);
// Writes one statistic line, its colour marks ^ | ~ turned into escape sequences, behind a
// cursor-forward sequence that centres its visible characters in 79 columns.
void WriteAnsiLine(dos::TextWriter& file, ShortString line);

}  // namespace lister
