#pragma once
// The size and date of a disk-format entry, from the file itself.
#include <string>
#include <string_view>

#include "lister/lists/list_state.h"

namespace lister {

// The file name in folder (which ends in a backslash). sizeText: the file's length padded to
// 7; dateText: its modification date as dd-mm-yy. "MISSING" and "??-??-??" (and a line in the
// run's log) when the file cannot be opened, whatever the reason, and when the name is not a
// plain name of a file in that folder: one holding a backslash or slash, or "." or "..",
// would reach outside it, so it is not looked up.
// hostPath, when given, is set to where the file was found (cleared when it was not).
void LookUpFileOnDisk(const RunServices& services, RunLog& log, const ShortString& folder,
                      std::string_view name, ShortString& sizeText, ShortString& dateText,
                      std::string* hostPath = nullptr);

}  // namespace lister
