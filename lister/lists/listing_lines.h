#pragma once
#include <cstdint>

#include "lister/lists/run_state.h"

namespace lister {

// Turns one included area's listing into entry lines of the lists and adds every entry to
// totals.
void ProcessAreaListing(RunState& run, const ShortString& listingPath, const ShortString& fileDir,
                        std::uint8_t sizeDateInListing, AreaTotals& totals);

}  // namespace lister
