#pragma once
#include "lister/lists/run_state.h"

namespace lister {

void WriteRequestList(RunState& run);

}  // namespace lister
