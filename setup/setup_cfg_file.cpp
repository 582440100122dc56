/*
 * Loads and saves SETUP.CFG through CfgFiles, a thin layer over one reader and one writer whose
 * steps report an error number. A load fills the settings and the include set in one pass. A save
 * runs create, settings, set, flush and close in that order, and the first error discards the new
 * file and ends the run.
 */
#include "setup/setup_cfg_file.h"

#include "common/io_check.h"
#include "platform/dos/replacing_output.h"

namespace setup {

int CfgFiles::OpenRead(std::string_view dosName) { return reader_.OpenRead(paths_, dosName); }
int CfgFiles::Read(void* buffer, std::size_t count) { return reader_.Read(buffer, count); }
int CfgFiles::CloseRead() { return reader_.Close(); }

// The old file stays whole until CloseWrite puts the new one in its place.
int CfgFiles::Create(std::string_view dosName) { return writer_.Create(paths_, dosName); }
int CfgFiles::Write(const void* buffer, std::size_t count) { return writer_.Write(buffer, count); }
int CfgFiles::Flush() { return writer_.Flush(); }
// Closing with no file open counts as success.
int CfgFiles::CloseWrite() { return writer_.IsOpen() ? writer_.Close() : 0; }
void CfgFiles::Discard() { writer_.Discard(); }

bool LoadSetupCfg(CfgFiles& files, common::SetupSettings& settings, common::AreaIncludeSet& set) {
  if (files.OpenRead(common::kSetupCfgName) != 0) {
    settings = common::SetupSettings{};
    set = common::AreaIncludeSet{};
    return false;
  }
  common::ReadSetupCfg([&files](void* buffer, std::size_t count) { return files.Read(buffer, count); }, settings,
                       set);
  // A failed close ends the run too, although both results are already filled by then.
  IO_CHECK(files.CloseRead());
  return true;
}

std::string TemporaryCfgName() { return dos::TemporaryNameFor(common::kSetupCfgName); }

void SaveSetupCfg(CfgFiles& files, const common::SetupSettings& settings,
                  const common::AreaIncludeSet& set) {
  // Every failure takes the new file away before IoCheck ends the run; the old one stays.
  auto discardOnError = [&](int error) {
    // The error is handed on unchanged, so IO_CHECK reports the step that failed and not the
    // discard.
    if (error != 0) files.Discard();
    return error;
  };

  IO_CHECK(discardOnError(files.Create(common::kSetupCfgName)));
  const common::SettingsBytes bytes = common::EncodeSettings(settings);
  IO_CHECK(discardOnError(files.Write(bytes.data(), bytes.size())));
  // The set follows the 814 settings bytes directly; of the 9006 bytes a load needs, that leaves
  // 8192 for the bits.
  IO_CHECK(discardOnError(files.Write(set.bits, sizeof set.bits)));
  IO_CHECK(discardOnError(files.Flush()));
  IO_CHECK(discardOnError(files.CloseWrite()));
}

}  // namespace setup
