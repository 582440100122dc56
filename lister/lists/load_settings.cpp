#include "lister/lists/load_settings.h"

#include "common/console_output.h"
#include "common/io_check.h"
#include "lister/lists/run_files_check.h"
#include "platform/dos/binary_file.h"

namespace lister {

namespace {

void CreateList(RunState& run, dos::TextWriter& list, const common::NameField& field,
                const char* label) {
  ShortString name = common::NameText(field);
  if (list.Create(run.paths, name.view()) != 0) {
    common::FatalError(ShortString("Cannot create the ") + label + " FileName: \"" + name + '"', true);
  }
}

}  // namespace

void LoadSettings(RunState& run) {
  dos::BinaryFile file;
  if (file.OpenRead(run.paths, common::kSetupCfgName) != 0) {
    common::FatalError("Cannot find SETUP.CFG", true);
  }
  if (run.folderLock.TryLock(run.paths, common::kSetupCfgName) == dos::FolderLock::kHeldElsewhere) {
    common::FatalError("Another " + run.programName + " run is active in this folder", true);
  }
  common::SettingsBytes bytes{};
  IO_CHECK(file.Read(bytes.data(), bytes.size()));
  run.settings = common::DecodeSettings(bytes);
  IO_CHECK(file.Read(run.includeSet.bits, sizeof run.includeSet.bits));
  IO_CHECK(file.Close());

  if (run.settings.AllfilesFileName.length == 0) {
    common::FatalError("Allfiles FileName not specified", true);
  }
  if (run.filesCheck != nullptr) run.filesCheck->OnSettings(run);
  CreateList(run, run.allfiles, run.settings.AllfilesFileName, "Allfiles");
  if (run.HasNewfiles()) CreateList(run, run.newfiles, run.settings.NewfilesFileName, "Newfiles");

  run.stats = SystemStats{};
}

}  // namespace lister
