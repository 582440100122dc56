#pragma once
#include "lister/lists/run_state.h"

namespace lister {

// Reads SETUP.CFG, creates the Allfiles list (and the Newfiles list when one is named)
// and clears the statistics. Returns only on success.
void LoadSettings(RunState& run);

}  // namespace lister
