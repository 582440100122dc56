/*
 * Declares two steps that get nothing but the run's state.
 */
#pragma once
#include "lister/run_state.h"

namespace lister {

void WriteListHeads(RunState& run);
void WriteListTails(RunState& run);

}  // namespace lister
