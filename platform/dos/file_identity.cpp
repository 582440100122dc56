/*
 * Tells whether two host paths lead to the same file, even one that does not exist yet.
 * IdentifyFile strips trailing slashes, follows links in the last component, then records the
 * device and inode of the file and of the folder around it. SameFile and NamedIn compare such
 * records without touching the disk, so their answer is as old as the records.
 */
#include "platform/dos/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/dos/system_calls.h"

namespace dos {
namespace {

// As the kernel follows them.
constexpr int kMostLinks = 40;

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string Followed(std::string path) {
  for (int hop = 0; hop < kMostLinks; ++hop) {
    struct stat st {};
    // A name that is missing or is no link ends the walk, so a dangling link yields the name it
    // points at.
    if (Sys().Lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    char target[4096];
    ssize_t size = ::readlink(path.c_str(), target, sizeof target - 1);
    if (size <= 0) break;
    std::string next(target, static_cast<std::size_t>(size));
    // A relative target counts from the link's own folder: /a/b pointing to c/d gives /a/c/d.
    if (next[0] != '/' && path.find('/') != std::string::npos) next = FolderOf(path) + "/" + next;
    path = std::move(next);
  }
  return path;
}

}  // namespace

FileIdentity IdentifyFile(const std::string& hostPath) {
  FileIdentity id;
  std::string path = hostPath;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty()) return id;
  path = Followed(std::move(path));
  id.resolved = path;

  struct stat st {};
  if (Sys().Stat(path.c_str(), &st) == 0) {
    id.known = true;
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.links = st.st_nlink;
    id.isFolder = S_ISDIR(st.st_mode);
    id.isCharacterDevice = S_ISCHR(st.st_mode);
  }
  std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // No file could be created under these names, so the folder fields stay unset and NamedIn
  // answers false.
  if (name.empty() || name == "." || name == "..") return id;
  if (Sys().Stat(FolderOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    id.known = true;
    id.folderDevice = st.st_dev;
    id.folderInode = st.st_ino;
    id.name = std::move(name);
  }
  return id;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  if (!a.known || !b.known || a.exists != b.exists) return false;
  if (a.exists) return a.device == b.device && a.inode == b.inode;
  return !a.name.empty() && a.name == b.name && a.folderDevice == b.folderDevice && a.folderInode == b.folderInode;
}

bool NamedIn(const FileIdentity& file, const FileIdentity& folder) {
  return file.known && !file.name.empty() && folder.exists && folder.isFolder &&
         file.folderDevice == folder.device && file.folderInode == folder.inode;
}

}  // namespace dos
