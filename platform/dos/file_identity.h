#pragma once
// Which file a host path stands for, so two paths can be told to be the same file: by device
// and inode where the file exists, and by its folder and name where it does not yet (the
// file a create would make). Symbolic links are followed, dangling ones to the name they
// point at, as a write through them would go.
#include <sys/types.h>

#include <string>

namespace dos {

struct FileIdentity {
  bool known = false;   // the file or at least its folder is there
  bool exists = false;
  dev_t device = 0;     // of the file, when it exists
  ino_t inode = 0;
  nlink_t links = 0;
  bool isFolder = false;
  bool isCharacterDevice = false;  // /dev/null, a terminal: written straight, never replaced
  dev_t folderDevice = 0;  // of the folder that holds the name
  ino_t folderInode = 0;
  std::string name;        // the name in that folder; empty for a path such as "/" or "."
  std::string resolved;    // the path with its links followed
};

FileIdentity IdentifyFile(const std::string& hostPath);

// Both are known and are the same file, or would be made as the same one.
bool SameFile(const FileIdentity& a, const FileIdentity& b);

// Whether the identity's name sits in the folder `folder` (an identity of a folder).
bool NamedIn(const FileIdentity& file, const FileIdentity& folder);

}  // namespace dos
