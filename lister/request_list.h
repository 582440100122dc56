/*
 * Declares the request-list step, which works on the run's shared RunState.
 */
#pragma once
#include "lister/run_state.h"

namespace lister {

void WriteRequestList(RunState& run);

}  // namespace lister
