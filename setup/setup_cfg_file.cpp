#include "setup/setup_cfg_file.h"

#include <cstring>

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
int CfgFiles::CloseWrite() { return writer_.IsOpen() ? writer_.Close() : 0; }
void CfgFiles::Discard() { writer_.Discard(); }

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

std::string TemporaryCfgName() { return dos::TemporaryNameFor(common::kSetupCfgName); }

void SaveSetupCfg(CfgFiles& files, const common::SetupSettings& settings,
                  const common::AreaIncludeSet& set) {
  // Every failure takes the new file away before IoCheck ends the run; the old one stays.
  auto discardOnError = [&](int error) {
    if (error != 0) files.Discard();
    return error;
  };

  IO_CHECK(discardOnError(files.Create(common::kSetupCfgName)));
  const SettingsBytes bytes = EncodeSettings(settings);
  IO_CHECK(discardOnError(files.Write(bytes.data(), bytes.size())));
  IO_CHECK(discardOnError(files.Write(set.bits, sizeof set.bits)));
  IO_CHECK(discardOnError(files.Flush()));
  IO_CHECK(discardOnError(files.CloseWrite()));
}

}  // namespace setup
