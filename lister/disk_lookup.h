#pragma once
// The size and date of a disk-format entry, from the file itself.
#include "lister/run_state.h"

namespace lister {

// sizeText: the file's length padded to 7; dateText: its modification date as dd-mm-yy.
// "MISSING" and "??-??-??" (and a line in the run's log) when the file cannot be opened,
// whatever the reason.
void LookUpFileOnDisk(RunState& run, const ShortString& path, ShortString& sizeText,
                      ShortString& dateText);

}  // namespace lister
