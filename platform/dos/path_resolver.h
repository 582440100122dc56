#pragma once
// DOS path names on a Linux file system.
//
// "\" and "/" both separate components; a leading separator makes the path absolute on the
// host; "X:" maps through LORVANE_DRIVE_X to a host directory (the drive's root), "X:PB" is
// relative to that root too; an unmapped drive gives error 3. Each component is matched
// exactly first and only when absent case-insensitively (ASCII) against the directory's
// entries, the byte-wise smallest match winning. Directory scans are cached, within bounds
// that do not grow with the number of folders visited; a name that a cached scan lacks is
// looked for again when the folder has been modified since it was read.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/environment.h"

namespace dos {

// What a look-up learnt of the entry it found.
struct FileStatus {
  bool isDirectory = false;
  bool isRegular = false;
  std::uint64_t size = 0;
  std::time_t modified = 0;
};

// How much the resolver keeps of what it learnt. The defaults hold the common parents of
// any number of area folders and stay within a few megabytes.
struct ResolverLimits {
  std::size_t scannedFolders = 64;
  std::size_t scannedBytes = std::size_t{4} << 20;  // the latest scan is kept even if larger
  std::size_t resolvedFolders = 4096;
};

// What the caches hold now, and how many folders have been read so far.
struct ResolverCacheUse {
  std::size_t folderReads = 0;
  std::size_t scannedFolders = 0;
  std::size_t scannedBytes = 0;
  std::size_t resolvedFolders = 0;
};

class PathResolver {
 public:
  explicit PathResolver(EnvLookup env = SystemEnv, ResolverLimits limits = {});
  ~PathResolver();
  PathResolver(const PathResolver&) = delete;
  PathResolver& operator=(const PathResolver&) = delete;

  // Host path of an existing file or directory. Returns 0, or 2 when the last component is
  // absent, 3 when a directory component is missing or is not a directory (or the drive is
  // unmapped).
  [[nodiscard]] int ResolveExisting(std::string_view dosPath, std::string& hostPath);
  [[nodiscard]] int ResolveExisting(std::string_view dosPath, std::string& hostPath, FileStatus& status);

  // Host path at which to create a file: the directories must exist (else 3); a last
  // component that matches an existing entry case-insensitively resolves to that entry,
  // otherwise to the name as written.
  [[nodiscard]] int ResolveForCreate(std::string_view dosPath, std::string& hostPath);

  // Tells the cache that hostPath now exists (after a create), so later look-ups see it.
  void NoteCreated(const std::string& hostPath);

  // ResolveExisting and open(2) in one: an exact name costs just the open. flags are
  // open(2)'s (O_CLOEXEC is added); fd is set on success.
  [[nodiscard]] int OpenExisting(std::string_view dosPath, int flags, int& fd);
  // ResolveForCreate and open(2): an existing entry (exact or case-insensitive match) is
  // opened with flags | O_TRUNC, a new one created with the name as written.
  [[nodiscard]] int OpenForCreate(std::string_view dosPath, int flags, int& fd);

  // The regular files (a symbolic link counts as what it points to) of the folder dosDir
  // names, resolved as the look-ups resolve a folder, taken from the same cached scan, so a
  // folder that the look-ups have read is not read again. hostDir is set to the host folder
  // ("." for the current one); names are the host names, ordered by the name with ASCII
  // letters folded to upper case, then byte-wise. Returns 0, or 3 when the folder is missing,
  // is not a folder or its drive is unmapped, or the DOS error of an unreadable folder.
  [[nodiscard]] int ListRegularFiles(std::string_view dosDir, std::string& hostDir,
                                     std::vector<std::string>& names);

  // Why dosPath gives error 3, in words: "drive C: is not mapped (set LORVANE_DRIVE_C)",
  // "the folder /srv/bbs/files does not exist", "/srv/bbs/files is not a folder"; empty when
  // every folder of the path is there.
  [[nodiscard]] std::string ExplainPathNotFound(std::string_view dosPath);

  [[nodiscard]] ResolverCacheUse CacheUse() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dos
