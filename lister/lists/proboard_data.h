#pragma once
#include "lister/lists/list_state.h"

namespace lister {

// Fills proBoardDir, onlineDays, systemCalls, systemName and userCount of stats.
void ReadProBoardData(const RunServices& services, SystemStats& stats);

// The folder of USERSPB.BBS as CONFIG.PRO in proBoardDir names it, read without ending the
// run: false when CONFIG.PRO cannot be read (ReadProBoardData then reports it).
bool PeekUserFileDir(const RunServices& services, const ShortString& proBoardDir, ShortString& userDir);

}  // namespace lister
