#pragma once
#include "lister/lists/list_state.h"
#include "platform/dos/folder_lock.h"

namespace lister {

class RunFilesCheck;

// Reads SETUP.CFG (holding the board folder's lock from then on), tells filesCheck (when
// there is one) of the settings, creates the Allfiles list (and the Newfiles list when one is
// named) and clears the statistics. Returns only on success.
void LoadSettings(const RunServices& services, dos::FolderLock& lock, RunFilesCheck* filesCheck,
                  RunSettings& settings, ListOutputs& lists, SystemStats& stats);

// Closes the Allfiles list and, when a Newfiles list is named, the Newfiles list.
void CloseLists(const RunSettings& settings, ListOutputs& lists);

}  // namespace lister
