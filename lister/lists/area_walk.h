#pragma once
#include "lister/lists/listing_lines.h"
#include "lister/lists/list_state.h"

namespace lister {

// Walks the included areas of FILECFG.PRO in ProBoard's folder (stats.proBoardDir): each
// area's boxes and listing lines into the lists, its totals into the grand totals of stats.
void WalkAreas(const ListingWalk& walk, SystemStats& stats);
void AddAreaTotals(SystemStats& stats, AreaTotals& totals);

}  // namespace lister
