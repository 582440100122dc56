#pragma once
// DOS path names on a Linux file system.
//
// "\" and "/" both separate components; a leading separator makes the path absolute on the
// host; "X:" maps through LORVANE_DRIVE_X to a host directory (the drive's root), "X:PB" is
// relative to that root too; an unmapped drive gives error 3. Each component is matched
// exactly first and only when absent case-insensitively (ASCII) against the directory's
// entries, the byte-wise smallest match winning. Directory scans are cached.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/dos/environment.h"

namespace dos {

// What a look-up learnt of the entry it found.
struct FileStatus {
  bool isDirectory = false;
  bool isRegular = false;
  std::uint64_t size = 0;
  std::time_t modified = 0;
};

class PathResolver {
 public:
  explicit PathResolver(EnvLookup env = SystemEnv);
  ~PathResolver();
  PathResolver(const PathResolver&) = delete;
  PathResolver& operator=(const PathResolver&) = delete;

  // Host path of an existing file or directory. Returns 0, or 2 when the last component is
  // absent, 3 when a directory component is missing or is not a directory (or the drive is
  // unmapped).
  int ResolveExisting(std::string_view dosPath, std::string& hostPath);
  int ResolveExisting(std::string_view dosPath, std::string& hostPath, FileStatus& status);

  // Host path at which to create a file: the directories must exist (else 3); a last
  // component that matches an existing entry case-insensitively resolves to that entry,
  // otherwise to the name as written.
  int ResolveForCreate(std::string_view dosPath, std::string& hostPath);

  // Tells the cache that hostPath now exists (after a create), so later look-ups see it.
  void NoteCreated(const std::string& hostPath);

  // ResolveExisting and open(2) in one: an exact name costs just the open. flags are
  // open(2)'s (O_CLOEXEC is added); fd is set on success.
  int OpenExisting(std::string_view dosPath, int flags, int& fd);
  // ResolveForCreate and open(2): an existing entry (exact or case-insensitive match) is
  // opened with flags | O_TRUNC, a new one created with the name as written.
  int OpenForCreate(std::string_view dosPath, int flags, int& fd);

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace dos
