#pragma once
// The regular files of an area's file folder, found through the run's DOS path layer.
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/path_resolver.h"

namespace lister {

// names gets the bare names of the regular files (links to regular files count) in the folder
// that dosFolder names, hostFolder its host path. Returns 0, or a DOS error: 3 when the folder
// does not exist or is not a folder.
int ListFolderFiles(dos::PathResolver& paths, std::string_view dosFolder,
                    std::vector<std::string>& names, std::string& hostFolder);

}  // namespace lister
