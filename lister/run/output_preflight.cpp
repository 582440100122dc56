/*
 * Refuses a run whose extra outputs cannot be written or would overwrite a file the run uses.
 * OnStart tests permissions. OnSettings then records the identity of each output in outputs_, web_
 * and pagesElsewhere_ and compares them with the files the settings name; OnListing compares each
 * listing with the same records, so it must come after OnSettings. A clash ends in Refuse, which
 * does not return, so the code behind a check can rely on its having passed.
 */
#include "lister/run/output_preflight.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "common/console_output.h"
#include "common/file_area_record.h"
#include "common/file_helpers.h"
#include "common/proboard_files.h"
#include "common/setup_settings.h"
#include "lister/exports/html_page_names.h"
#include "lister/exports/web_file_names.h"
#include "lister/exports/html_pages.h"
#include "lister/lists/proboard_data.h"
#include "lister/lists/run_log.h"
#include "platform/dos/folder_lock.h"

namespace lister {
namespace {

[[noreturn]] void Refuse(const std::string& message) { common::FatalError(ShortString(message), true); }

// A slash at position 0 is the root itself, which substr would turn into an empty name: "/a.txt"
// gives "/", "out/a.txt" gives "out" and "a.txt" gives ".".
std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// 0, or the errno of why this user cannot make or replace files in `folder`.
int FolderRefuses(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  // Making or renaming a file needs both write and search permission on its folder. AT_EACCESS
  // asks for the effective user, whose rights the later writes go by.
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return errno;
  return 0;
}

// Strips trailing slashes before page names are joined on, so "www//" becomes "www". The size test
// keeps "/", which would otherwise end up empty.
std::string WebDirText(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace

OutputPreflight::OutputPreflight(RunOptions options) : options_(std::move(options)) {}

bool OutputPreflight::HasOutputs() const {
  return !options_.reportFile.empty() || !options_.htmlDir.empty() || !options_.jsonPath.empty() ||
         !options_.zipPath.empty();
}

// An existing target is judged by its own write permission, a new one by the folder that is to
// take it.
void OutputPreflight::CheckFileOutput(const std::string& kind, const std::string& path) const {
  const dos::FileIdentity id = dos::IdentifyFile(path);
  if (id.exists) {
    // A file that is there is rewritten, in its folder or in place (a device, a folder that
    // takes no new file): this user must be able to write it.
    if (id.isFolder) Refuse("Cannot write the " + kind + " \"" + path + "\": " + std::strerror(EISDIR));
    if (::faccessat(AT_FDCWD, id.resolved.c_str(), W_OK, AT_EACCESS) != 0) {
      Refuse("Cannot write the " + kind + " \"" + path + "\": " + std::strerror(errno));
    }
    return;
  }
  // The resolved path is preferred, since its folder is the one that gets the new file; without
  // one the folder is read off the path as given.
  const std::string folder = FolderOf(id.resolved.empty() ? path : id.resolved);
  if (int err = FolderRefuses(folder)) {
    Refuse("Cannot write the " + kind + " into the folder \"" + folder + "\": " + std::strerror(err));
  }
}

void OutputPreflight::CheckWebFolder() const {
  const std::string dir = WebDirText(options_.htmlDir);
  if (int err = FolderRefuses(dir)) {
    Refuse("Cannot write the web pages into the folder \"" + dir + "\": " + std::strerror(err));
  }
  // The pages every run writes; an area's page in the way is found when the walk comes to it.
  for (std::string_view name : {html_pages::kIndexName, html_pages::kNewFilesName, html_pages::kStylesheetName}) {
    const std::string path = dir + "/" + std::string(name);
    struct stat st {};
    // A page that stat cannot find needs no more than the folder check above.
    if (::stat(path.c_str(), &st) != 0) continue;
    int err = S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (err == 0 && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) err = errno;
    if (err != 0) Refuse("Cannot write the web page \"" + path + "\": " + std::strerror(err));
  }
}

// Only permissions are tested here; clashes wait for OnSettings, which is handed the names to
// compare with.
void OutputPreflight::OnStart(const RunServices& services) {
  (void)services;
  if (!options_.reportFile.empty()) CheckFileOutput("report", options_.reportFile);
  if (!options_.htmlDir.empty()) CheckWebFolder();
  if (!options_.jsonPath.empty()) CheckFileOutput("JSON export", options_.jsonPath);
  if (!options_.zipPath.empty()) CheckFileOutput("ZIP archive", options_.zipPath);
}

// Collects the pages that are symbolic links or have more than one hard link, since writing one of
// those can reach a file under another name. Other pages need no entry: Against finds them by
// folder and name.
void OutputPreflight::FindPagesElsewhere() {
  const std::string dir = WebDirText(options_.htmlDir);
  DIR* folder = ::opendir(dir.c_str());
  if (folder == nullptr) return;
  while (const dirent* item = ::readdir(folder)) {
    const std::string name = item->d_name;
    if (!IsWebPageName(name)) continue;
    const std::string path = dir + "/" + name;
    struct stat st {};
    // lstat looks at the link itself; stat would follow it, and S_ISLNK would never be true.
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_nlink > 1)) {
      pagesElsewhere_.push_back({name, dos::IdentifyFile(path)});
    }
  }
  ::closedir(folder);
}

void OutputPreflight::Against(const std::string& role, const dos::FileIdentity& other) const {
  // Outputs that all go to /dev/null lose nothing to each other.
  if (other.isCharacterDevice) return;
  for (const Output& out : outputs_) {
    if (dos::SameFile(out.id, other)) Refuse("The " + out.kind + " \"" + out.path + "\" is also " + role);
  }
  // web_ and pagesElsewhere_ are filled only with --html, so without it there is nothing more to
  // compare.
  if (options_.htmlDir.empty()) return;
  const std::string dir = WebDirText(options_.htmlDir);
  if (dos::NamedIn(other, web_) && IsWebPageName(other.name)) {
    Refuse("The web page \"" + dir + "/" + other.name + "\" is also " + role);
  }
  for (const PageElsewhere& page : pagesElsewhere_) {
    if (dos::SameFile(page.id, other)) Refuse("The web page \"" + dir + "/" + page.name + "\" is also " + role);
  }
}

// Turns a DOS name into its host path, as creating the file would, and hands it to Against. An
// empty name is a setting left blank and stands for no file.
void OutputPreflight::AgainstDos(const RunServices& services, const std::string& role,
                                 const ShortString& dosPath) const {
  if (dosPath.empty()) return;
  std::string host;
  // A path that leads nowhere is no file anything could write; the run reports it itself.
  if (services.paths.ResolveForCreate(dosPath.view(), host) != 0) return;
  Against(role, dos::IdentifyFile(host));
}

void OutputPreflight::OnSettings(const RunServices& services, const RunSettings& settings) {
  // The outputs among themselves first.
  if (!options_.htmlDir.empty()) {
    // Must be set before the first add, because Against reads web_ and pagesElsewhere_ to find an
    // output that lies among the pages.
    web_ = dos::IdentifyFile(WebDirText(options_.htmlDir));
    FindPagesElsewhere();
  }
  // Compares before it stores, so an output never meets itself and each pair is compared once: the
  // JSON export with the report, then the ZIP archive with both. With --report x --json x the run
  // ends with: The report "x" is also the JSON export.
  auto add = [this](const std::string& kind, const std::string& role, const std::string& path) {
    if (path.empty()) return;
    Output out{kind, path, dos::IdentifyFile(path)};
    Against(role, out.id);
    outputs_.push_back(std::move(out));
  };
  add("report", "the report", options_.reportFile);
  add("JSON export", "the JSON export", options_.jsonPath);
  add("ZIP archive", "the ZIP archive", options_.zipPath);
  // A JSON export or report among the web pages: Against found it as a page.

  const common::SetupSettings& s = settings.setup;
  using common::NameText;
  AgainstDos(services, "SETUP.CFG", common::kSetupCfgName);
  // A lock file replaced by another inode would no longer lock out the next run.
  AgainstDos(services, "the run's lock file", ShortString(dos::kLockFileName));
  AgainstDos(services, "the Allfiles list", NameText(s.AllfilesFileName));
  AgainstDos(services, "the Allfiles header", NameText(s.AllfilesHeaderFileName));
  AgainstDos(services, "the Allfiles footer", NameText(s.AllfilesFooterFileName));
  if (settings.HasNewfiles()) {
    AgainstDos(services, "the Newfiles list", NameText(s.NewfilesFileName));
    AgainstDos(services, "the Newfiles header", NameText(s.NewfilesHeaderFileName));
    AgainstDos(services, "the Newfiles footer", NameText(s.NewfilesFooterFileName));
  }
  // An empty screen name leaves out its header and footer too, whatever names they still hold.
  if (s.AnsiFileName.length != 0) {
    AgainstDos(services, "the ANSI screen", NameText(s.AnsiFileName));
    AgainstDos(services, "the ANSI header", NameText(s.AnsiHeaderFileName));
    AgainstDos(services, "the ANSI footer", NameText(s.AnsiFooterFileName));
  }
  AgainstDos(services, "the FrontDoor request list", NameText(s.FreqlistFileName));
  const ShortString log = LogFileName(services.programName);
  AgainstDos(services, "the log " + std::string(log.view()), log);

  const ShortString proBoardDir = common::GetEnvDir(services.env, "PROBOARD");
  if (proBoardDir.empty()) return;  // the run ends with its own message
  using namespace common::proboard;
  for (const char* name : {kTimeLogName, kConfigName, common::kFileCfgName}) {
    AgainstDos(services, std::string("ProBoard's ") + name, proBoardDir + name);
  }
  ShortString userDir;
  // The users file may lie outside the folder from the environment, so its own folder is looked up
  // first; if that fails, this one comparison is left out.
  if (PeekUserFileDir(services, proBoardDir, userDir)) {
    AgainstDos(services, std::string("ProBoard's ") + kUsersName, userDir + kUsersName);
  }
}

// The area number goes into the message, so a clash at area 12 reads: is also the listing of area
// 12.
void OutputPreflight::OnListing(const RunServices& services, const ShortString& listingPath, std::uint16_t area) {
  AgainstDos(services, "the listing of area " + std::to_string(area), listingPath);
}

}  // namespace lister
