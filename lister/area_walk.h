#pragma once
#include <functional>

#include "common/file_area_record.h"
#include "lister/run_state.h"
#include "platform/dos/binary_file.h"

namespace lister {

void WalkAreas(RunState& run);
void AddAreaTotals(SystemStats& stats, AreaTotals& totals);

// Reads the next 266-byte record of FILECFG.PRO: 0, 100 when the file ends inside it, or the
// read's error.
int ReadFileAreaRecord(dos::BinaryFile& file, common::FileAreaRecord& record);

// Hands each record of FILECFG.PRO in ProBoard's folder to onRecord, in file order; a file
// that cannot be opened, tested, read whole or closed ends the run through IoCheck.
void ForEachFileArea(RunState& run,
                     const std::function<void(const common::FileAreaRecord&)>& onRecord);

}  // namespace lister
