#pragma once
// The lock of a board's folder, held by a run of the generator for the whole run and by
// Setup while it saves, so that no two of them write the same files at once. It is an
// advisory lock (flock) on a hidden file of mode 0600 beside SETUP.CFG, ".SETUP.CFG.lock":
// no save replaces it, as a save replaces SETUP.CFG, and a user who may not write the board
// cannot open it to hold it. It is the one file the programs add to the folder. Where the
// lock file cannot be made or opened (a folder that takes no new file), the lock is taken on
// SETUP.CFG itself, as before the lock file.
#include <string>
#include <string_view>

#include "platform/dos/path_resolver.h"

namespace dos {

inline constexpr std::string_view kLockFileName = ".SETUP.CFG.lock";

class FolderLock {
 public:
  static constexpr int kHeldElsewhere = 33;  // DOS "lock violation"

  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // settingsPath names SETUP.CFG, which need not exist yet (Setup's first save). 0 when this
  // process holds the lock, kHeldElsewhere when another does, or the DOS error of finding
  // the folder. A file system without locks counts as locked by this process.
  [[nodiscard]] int TryLock(PathResolver& paths, std::string_view settingsPath);
  void Release();

 private:
  int fd_ = -1;
};

}  // namespace dos
