#pragma once
// An advisory lock (flock) held on an existing file for as long as the object lives, so that
// two runs in one folder do not write the same files. The lock needs no new file.
#include <string_view>

#include "platform/dos/path_resolver.h"

namespace dos {

class FolderLock {
 public:
  static constexpr int kHeldElsewhere = 33;  // DOS "lock violation"

  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // 0 when this process holds the lock, kHeldElsewhere when another does, or the DOS error
  // of opening the file. A file system without locks counts as locked by this process.
  [[nodiscard]] int TryLock(PathResolver& paths, std::string_view dosPath);

 private:
  int fd_ = -1;
};

}  // namespace dos
