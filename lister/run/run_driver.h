#pragma once
#include <string>

#include "lister/run/run_state.h"

namespace lister {

// The whole run sequence, shown on the console of the current common::ConsoleScope.
// Returns the exit code: 0 after the closing line, or that of the FatalError or IoCheck
// failure that ended the run, whose report (the runtime error line) is put in `report` for
// main to write once the console is given back. The outputs not finished by then are
// dropped when the run's objects go, and the old files stay.
int RunLister(RunState& run, std::string& report);

}  // namespace lister
