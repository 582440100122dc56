#pragma once
// SETUP.CFG: 814 bytes of SetupSettings followed by the 8192 bytes of AreaIncludeSet,
// little-endian, no header.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "common/short_string.h"

namespace common {

#pragma pack(push, 1)
struct NameField {
  std::uint8_t length = 0;  // 0..80; 0 = not set
  char chars[80] = {};
};

struct SetupSettings {
  NameField AllfilesFileName;
  NameField NewfilesFileName;
  std::int32_t DaysInNewfiles = 0;
  NameField AnsiFileName;
  NameField AllfilesHeaderFileName;
  NameField AllfilesFooterFileName;
  NameField NewfilesHeaderFileName;
  NameField NewfilesFooterFileName;
  NameField AnsiHeaderFileName;
  NameField AnsiFooterFileName;
  NameField FreqlistFileName;
};

struct AreaIncludeSet {
  std::uint8_t bits[8192] = {};
};
#pragma pack(pop)

static_assert(sizeof(NameField) == 81);
static_assert(sizeof(SetupSettings) == 814);
static_assert(offsetof(SetupSettings, DaysInNewfiles) == 162);
static_assert(offsetof(SetupSettings, FreqlistFileName) == 733);
static_assert(sizeof(AreaIncludeSet) == 8192);

inline constexpr std::size_t kSetupCfgSize = sizeof(SetupSettings) + sizeof(AreaIncludeSet);
inline constexpr const char* kSetupCfgName = "SETUP.CFG";

// The 814 bytes of SETUP.CFG's first part, and back: every field as it stands in the file,
// a name's length byte too (NameText keeps a damaged one within its field), so a record
// read and written again keeps its bytes.
using SettingsBytes = std::array<std::uint8_t, sizeof(SetupSettings)>;
SettingsBytes EncodeSettings(const SetupSettings& settings);
SetupSettings DecodeSettings(const SettingsBytes& bytes);

// Reads SETUP.CFG from a file open for reading, through read (a fixed-size read of the file:
// 0, or its DOS error, 100 when it gets fewer bytes): the 814 bytes of the settings, then the
// 8192 of the include set, IoCheck after each, so a file shorter than 9006 bytes ends the
// program with error 100. Bytes after the first 9006 are not read. Both programs read it
// here; opening and closing the file, and what a missing file means, are theirs.
void ReadSetupCfg(const std::function<int(void* buffer, std::size_t count)>& read, SetupSettings& settings,
                  AreaIncludeSet& set);

// The text of a name field; a length byte above 80 gives the first 80 characters.
ShortString NameText(const NameField& field);
// Stores text (at most 80 characters) with the rest of the field zeroed.
void SetNameText(NameField& field, std::string_view text);

bool IsAreaIncluded(const AreaIncludeSet& set, std::uint16_t area);
void SetAreaIncluded(AreaIncludeSet& set, std::uint16_t area);

}  // namespace common
