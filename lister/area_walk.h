#pragma once
#include "common/file_area_record.h"
#include "lister/run_state.h"
#include "platform/dos/binary_file.h"

namespace lister {

void WalkAreas(RunState& run);
void WriteAreaHeader(dos::TextWriter& list, const AreaTotals& totals);
void WriteAreaFooter(dos::TextWriter& list, const AreaTotals& totals);
void AddAreaTotals(SystemStats& stats, AreaTotals& totals);

// Reads the next 266-byte record of FILECFG.PRO: 0, 100 when the file ends inside it, or the
// read's error.
int ReadFileAreaRecord(dos::BinaryFile& file, common::FileAreaRecord& record);

}  // namespace lister
