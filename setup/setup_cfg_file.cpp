#include "setup/setup_cfg_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/io_check.h"
#include "platform/dos/dos_error.h"

namespace setup {

int CfgFiles::OpenRead(std::string_view dosName) { return reader_.OpenRead(paths_, dosName); }
int CfgFiles::Read(void* buffer, std::size_t count) { return reader_.Read(buffer, count); }
int CfgFiles::CloseRead() { return reader_.Close(); }

// The temporary file is made anew: a leftover of a crashed save, or a link that someone
// planted under its name in a shared folder, is removed rather than written through.
int CfgFiles::Create(std::string_view dosName) {
  Unlink(dosName);
  return writer_.CreateNew(paths_, dosName);
}
int CfgFiles::Write(const void* buffer, std::size_t count) { return writer_.Write(buffer, count); }
int CfgFiles::Flush() { return writer_.Flush(); }
int CfgFiles::CloseWrite() { return writer_.IsOpen() ? writer_.Close() : 0; }

int CfgFiles::Replace(std::string_view fromDosName, std::string_view toDosName) {
  std::string from;
  std::string to;
  if (int error = paths_.ResolveExisting(fromDosName, from); error != 0) return error;
  if (int error = paths_.ResolveForCreate(toDosName, to); error != 0) return error;
  if (std::rename(from.c_str(), to.c_str()) != 0) return dos::DosErrorFromErrno(errno);
  paths_.NoteCreated(to);
  // The rename itself must reach the disk too, or a crash could bring back the old file.
  std::string directory = to.substr(0, to.find_last_of('/') + 1);
  if (directory.empty()) directory = ".";
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  return 0;
}

void CfgFiles::Remove(std::string_view dosName) {
  CloseWrite();
  Unlink(dosName);
}

// By the name's place, not by what it points at, so a dangling link goes too.
void CfgFiles::Unlink(std::string_view dosName) {
  std::string host;
  if (paths_.ResolveForCreate(dosName, host) == 0) ::unlink(host.c_str());
}

namespace {

constexpr std::size_t kNameFieldSize = sizeof(common::NameField);

void PutName(SettingsBytes& bytes, std::size_t offset, const common::NameField& field) {
  bytes[offset] = field.length;
  std::memcpy(bytes.data() + offset + 1, field.chars, sizeof field.chars);
}

common::NameField GetName(const SettingsBytes& bytes, std::size_t offset) {
  common::NameField field;
  field.length = bytes[offset];
  std::memcpy(field.chars, bytes.data() + offset + 1, sizeof field.chars);
  return field;
}

// The name fields with their offsets in the file, in file order.
struct NameSlot {
  std::size_t offset;
  common::NameField common::SetupSettings::*field;
};
constexpr NameSlot kNameSlots[] = {
    {0, &common::SetupSettings::AllfilesFileName},
    {81, &common::SetupSettings::NewfilesFileName},
    {166, &common::SetupSettings::AnsiFileName},
    {247, &common::SetupSettings::AllfilesHeaderFileName},
    {328, &common::SetupSettings::AllfilesFooterFileName},
    {409, &common::SetupSettings::NewfilesHeaderFileName},
    {490, &common::SetupSettings::NewfilesFooterFileName},
    {571, &common::SetupSettings::AnsiHeaderFileName},
    {652, &common::SetupSettings::AnsiFooterFileName},
    {733, &common::SetupSettings::FreqlistFileName},
};
constexpr std::size_t kDaysOffset = 162;
static_assert(733 + kNameFieldSize == sizeof(common::SetupSettings));

}  // namespace

SettingsBytes EncodeSettings(const common::SetupSettings& settings) {
  SettingsBytes bytes{};
  for (const NameSlot& slot : kNameSlots) PutName(bytes, slot.offset, settings.*slot.field);
  auto days = static_cast<std::uint32_t>(settings.DaysInNewfiles);
  for (std::size_t i = 0; i < 4; ++i) bytes[kDaysOffset + i] = static_cast<std::uint8_t>(days >> (8 * i));
  return bytes;
}

common::SetupSettings DecodeSettings(const SettingsBytes& bytes) {
  common::SetupSettings settings;
  for (const NameSlot& slot : kNameSlots) settings.*slot.field = GetName(bytes, slot.offset);
  std::uint32_t days = 0;
  for (std::size_t i = 0; i < 4; ++i) days |= static_cast<std::uint32_t>(bytes[kDaysOffset + i]) << (8 * i);
  settings.DaysInNewfiles = static_cast<std::int32_t>(days);
  return settings;
}

bool LoadSetupCfg(CfgFiles& files, common::SetupSettings& settings, common::AreaIncludeSet& set) {
  if (files.OpenRead(common::kSetupCfgName) != 0) {
    settings = common::SetupSettings{};
    set = common::AreaIncludeSet{};
    return false;
  }
  SettingsBytes bytes{};
  IO_CHECK(files.Read(bytes.data(), bytes.size()));
  settings = DecodeSettings(bytes);
  IO_CHECK(files.Read(set.bits, sizeof set.bits));
  IO_CHECK(files.CloseRead());
  return true;
}

std::string TemporaryCfgName() {
  return std::string(common::kSetupCfgName) + "." + std::to_string(::getpid()) + ".tmp";
}

void SaveSetupCfg(CfgFiles& files, const common::SetupSettings& settings,
                  const common::AreaIncludeSet& set) {
  const std::string temporary = TemporaryCfgName();
  // Every failure after the create takes the temporary file away before IoCheck ends the run.
  auto discardOnError = [&](int error) {
    if (error != 0) files.Remove(temporary);
    return error;
  };

  IO_CHECK(discardOnError(files.Create(temporary)));
  const SettingsBytes bytes = EncodeSettings(settings);
  IO_CHECK(discardOnError(files.Write(bytes.data(), bytes.size())));
  IO_CHECK(discardOnError(files.Write(set.bits, sizeof set.bits)));
  IO_CHECK(discardOnError(files.Flush()));
  IO_CHECK(discardOnError(files.CloseWrite()));
  IO_CHECK(discardOnError(files.Replace(temporary, common::kSetupCfgName)));
}

}  // namespace setup
