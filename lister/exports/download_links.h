#pragma once
// The download links of the web pages: --download-url DOSFOLDER=URL says that the files of
// the area folders under DOSFOLDER are served at URL. A file of C:\FILES\COMM, under
// C:\FILES=https://bbs.example.org/files, is https://bbs.example.org/files/COMM/NAME.
//
// The folder matches as the look-ups match DOS paths: the drive letter and the components
// without regard to case, "." and ".." taken as they are there. The deepest mapping that holds
// the area's folder wins. The folder's components below it are spelt as they are on disk,
// and so is the file's name where the walk found the file; every component is code page 437
// turned into UTF-8 and percent-encoded.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lister {

struct DownloadMapping {
  std::string folder;  // code page 437, as FILECFG.PRO writes folders
  std::string url;     // as given, bytes outside ASCII percent-encoded
};

// "DOSFOLDER=URL" from the command line (host text, UTF-8 where it is not ASCII). The URL
// must be http://, https:// (with a host) or a relative path ("files", "/files", "../files");
// anything else (another scheme, "//host", blanks, quotes, a backslash, a fragment) gives
// nothing and a one-line `error`.
std::optional<DownloadMapping> ParseDownloadMapping(std::string_view argument, std::string& error);

// All the mappings of a run; "" in `error` when they are fine (a folder given twice is not).
std::vector<DownloadMapping> ParseDownloadMappings(const std::vector<std::string>& arguments,
                                                   std::string& error);

class DownloadLinks {
 public:
  DownloadLinks() = default;
  explicit DownloadLinks(std::vector<DownloadMapping> mappings);

  bool empty() const { return mappings_.empty(); }

  // The URL of an area's folder, ending in "/": fileDir is the area's DOS folder, hostDir
  // the host path the walk found it at. Nothing when no mapping holds the folder, or when
  // the folder is not on disk (hostDir empty): no file of it can be downloaded.
  std::optional<std::string> FolderUrl(std::string_view fileDir, std::string_view hostDir) const;

 private:
  std::vector<DownloadMapping> mappings_;
};

// Appends one path component, code page 437, as UTF-8 with every byte but the unreserved
// ones of a URL (A-Z a-z 0-9 - . _ ~) percent-encoded: "Caf\x82 1.ZIP" -> "Caf%C3%A9%201.ZIP".
void AppendUrlComponent(std::string& url, std::string_view cp437);

}  // namespace lister
