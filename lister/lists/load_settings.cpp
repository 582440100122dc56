/*
 * Takes a run from SETUP.CFG to open lists, and closes those lists again. The folder lock is tried
 * before the settings are read, and the settings are checked before a list is created, so a run
 * refused by either step has not touched its lists. Each failed step ends in FatalError, and the
 * steps after it count on that call not returning.
 */
#include "lister/lists/load_settings.h"

#include "common/console_output.h"
#include "common/io_check.h"
#include "lister/lists/run_files_check.h"
#include "platform/dos/binary_file.h"

namespace lister {

namespace {

void CreateList(const RunServices& services, dos::TextWriter& list, const common::NameField& field,
                const char* label) {
  ShortString name = common::NameText(field);
  if (list.Create(services.paths, name.view()) != 0) {
    common::FatalError(ShortString("Cannot create the ") + label + " FileName: \"" + name + '"', true);
  }
}

}  // namespace

void LoadSettings(const RunServices& services, dos::FolderLock& lock, RunFilesCheck* filesCheck,
                  RunSettings& settings, ListOutputs& lists, SystemStats& stats) {
  dos::BinaryFile file;
  if (file.OpenRead(services.paths, common::kSetupCfgName) != 0) {
    common::FatalError("Cannot find SETUP.CFG", true);
  }
  // Only kHeldElsewhere stops the run; any other result of TryLock lets it go on.
  if (lock.TryLock(services.paths, common::kSetupCfgName) == dos::FolderLock::kHeldElsewhere) {
    common::FatalError("Another " + services.programName + " run is active in this folder", true);
  }
  common::ReadSetupCfg([&file](void* buffer, std::size_t count) { return file.Read(buffer, count); },
                       settings.setup, settings.includeSet);
  IO_CHECK(file.Close());

  if (settings.setup.AllfilesFileName.length == 0) {
    common::FatalError("Allfiles FileName not specified", true);
  }
  // Called ahead of CreateList, so the check runs before this run creates its lists.
  if (filesCheck != nullptr) filesCheck->OnSettings(services, settings);
  CreateList(services, lists.allfiles, settings.setup.AllfilesFileName, "Allfiles");
  if (settings.HasNewfiles()) CreateList(services, lists.newfiles, settings.setup.NewfilesFileName, "Newfiles");

  stats = SystemStats{};
}

void CloseLists(const RunSettings& settings, ListOutputs& lists) {
  IO_CHECK(lists.allfiles.Close());
  // The same test as in LoadSettings: without a Newfiles name that list was never created.
  if (settings.HasNewfiles()) IO_CHECK(lists.newfiles.Close());
}

}  // namespace lister
