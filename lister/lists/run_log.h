#pragma once
#include "lister/lists/list_state.h"

namespace lister {

// "Lorvane.LOG": the log of the program of that name.
ShortString LogFileName(const ShortString& programName);

// Appends one timestamped line to Lorvane.LOG, after the run's header the first time.
void LogLine(const RunServices& services, RunLog& log, const ShortString& text);

}  // namespace lister
