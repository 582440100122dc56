#pragma once
#include "lister/lists/run_state.h"

namespace lister {

// Closes the Allfiles list and, when a Newfiles list is named, the Newfiles list.
void CloseLists(RunState& run);

}  // namespace lister
