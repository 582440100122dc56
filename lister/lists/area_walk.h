#pragma once
#include <functional>

#include "common/file_area_record.h"
#include "lister/lists/run_state.h"

namespace lister {

void WalkAreas(RunState& run);
void AddAreaTotals(SystemStats& stats, AreaTotals& totals);

// Hands each record of FILECFG.PRO in ProBoard's folder to onRecord, in file order; a file
// that cannot be opened, tested, read whole or closed ends the run through IoCheck.
void ForEachFileArea(RunState& run,
                     const std::function<void(const common::FileAreaRecord&)>& onRecord);

}  // namespace lister
