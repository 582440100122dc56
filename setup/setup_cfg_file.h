#pragma once
// Setup's reading and writing of SETUP.CFG (current directory, by bare name).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/setup_settings.h"
#include "platform/dos/binary_file.h"
#include "platform/dos/path_resolver.h"

namespace setup {

// The file operations behind a load and a save, each returning 0 or a DOS error number.
// Tests derive from it to make one step fail half-way.
class CfgFiles {
 public:
  explicit CfgFiles(dos::PathResolver& paths) : paths_(paths) {}
  virtual ~CfgFiles() = default;
  CfgFiles(const CfgFiles&) = delete;
  CfgFiles& operator=(const CfgFiles&) = delete;

  [[nodiscard]] virtual int OpenRead(std::string_view dosName);
  [[nodiscard]] virtual int Read(void* buffer, std::size_t count);
  [[nodiscard]] virtual int CloseRead();

  // The new file is written aside (see dos::ReplacingOutput) and CloseWrite puts it in place
  // of the old one; Discard drops it, best effort, and the old file stays.
  [[nodiscard]] virtual int Create(std::string_view dosName);
  [[nodiscard]] virtual int Write(const void* buffer, std::size_t count);
  [[nodiscard]] virtual int Flush();
  [[nodiscard]] virtual int CloseWrite();
  virtual void Discard();

 protected:
  dos::PathResolver& paths_;

 private:
  dos::BinaryFile reader_;
  dos::BinaryFile writer_;
};

// A SETUP.CFG that cannot be opened gives all zero; one shorter than 9006 bytes ends the
// program through IoCheck (100). Returns whether the file was there.
bool LoadSetupCfg(CfgFiles& files, common::SetupSettings& settings, common::AreaIncludeSet& set);

// Writes SETUP.CFG aside, syncs it and puts it in place of the old file, so a failure at any
// step leaves the old file whole; the failure then ends through IoCheck. Where the folder
// takes no new file, SETUP.CFG is rewritten in place, as a plain save would.
void SaveSetupCfg(CfgFiles& files, const common::SetupSettings& settings,
                  const common::AreaIncludeSet& set);

// The temporary name a save writes first; the same for every save, so a killed save's
// leftover is removed by the next.
std::string TemporaryCfgName();

}  // namespace setup
