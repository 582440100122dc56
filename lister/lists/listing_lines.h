#pragma once
#include "common/file_area_record.h"
#include "lister/lists/list_state.h"

namespace lister {

class RunFilesCheck;
class RunObserver;

// The parts of the run that the walk of the areas and their listings uses.
struct ListingWalk {
  const RunServices& services;
  const RunSettings& settings;
  ListOutputs& lists;
  RunLog& log;
  // Who takes the entries besides the lists; may be null.
  RunObserver* observer = nullptr;
  // Who is told of each listing before it is opened; may be null.
  RunFilesCheck* filesCheck = nullptr;
};

// Turns one included area's listing into entry lines of the lists and adds every entry to
// totals.
void ProcessAreaListing(const ListingWalk& walk, const ShortString& listingPath, const ShortString& fileDir,
                        common::ListingFormat format, AreaTotals& totals);

}  // namespace lister
