#pragma once
#include "lister/lists/list_state.h"

namespace lister {

// The FrontDoor request list: the folder of every named area of FILECFG.PRO.
void WriteRequestList(const RunServices& services, const RunSettings& settings, const SystemStats& stats);

}  // namespace lister
