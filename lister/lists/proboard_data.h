#pragma once
#include "lister/lists/run_state.h"

namespace lister {

// Fills ProBoardDir, OnlineDays, SystemCalls, SystemName and UserCount of run.stats.
void ReadProBoardData(RunState& run);

// The folder of USERSPB.BBS as CONFIG.PRO in proBoardDir names it, read without ending the
// run: false when CONFIG.PRO cannot be read (ReadProBoardData then reports it).
bool PeekUserFileDir(RunState& run, const ShortString& proBoardDir, ShortString& userDir);

}  // namespace lister
