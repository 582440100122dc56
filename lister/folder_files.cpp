/*
 * Lists the regular files of a folder given by its DOS path: the resolver finds the host path,
 * whose entries are then taken in the order the system gives them, unsorted.
 */
#include "lister/folder_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/dos/dos_error.h"

namespace lister {

int ListFolderFiles(dos::PathResolver& paths, std::string_view dosFolder,
                    std::vector<std::string>& names, std::string& host) {
  names.clear();
  dos::FileStatus status;
  int err = paths.ResolveExisting(dosFolder, host, status);
  // A missing folder comes back from the resolver as a missing file; callers get the path error
  // for both.
  if (err == dos::kFileNotFound || (err == 0 && !status.isDirectory)) return dos::kPathNotFound;
  if (err != 0) return err;
  DIR* dir = ::opendir(host.c_str());
  if (dir == nullptr) return errno == ENOENT || errno == ENOTDIR ? dos::kPathNotFound
                                                                 : dos::DosErrorFromErrno(errno);
  while (dirent* e = ::readdir(dir)) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    bool regular = e->d_type == DT_REG;
    if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      // Flags of 0 follow a link to its target; a broken link fails and is left out.
      struct stat st {};
      regular = ::fstatat(::dirfd(dir), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
    }
    if (regular) names.emplace_back(name);
  }
  ::closedir(dir);
  return 0;
}

}  // namespace lister
