/*
 * Translates between the settings record in memory and its 814 bytes in the file. Encoding and
 * decoding both walk one table of name fields and offsets, so the two directions agree on where
 * each name lies; the day count is handled apart. ReadSetupCfg depends on its order of calls,
 * since the include set follows the settings in the same stream. The remaining functions work on a
 * single name or a single area's bit.
 */
#include "common/setup_settings.h"

#include <algorithm>
#include <cstring>

#include "common/io_check.h"
#include "common/little_endian.h"

namespace common {

namespace {

constexpr std::size_t kNameChars = sizeof(NameField::chars);

void PutName(SettingsBytes& bytes, std::size_t offset, const NameField& field) {
  bytes[offset] = field.length;
  std::memcpy(bytes.data() + offset + 1, field.chars, sizeof field.chars);
}

NameField GetName(const SettingsBytes& bytes, std::size_t offset) {
  NameField field;
  field.length = bytes[offset];
  std::memcpy(field.chars, bytes.data() + offset + 1, sizeof field.chars);
  return field;
}

// The name fields with their offsets in the file, in file order.
struct NameSlot {
  std::size_t offset;
  NameField SetupSettings::*field;
};
constexpr NameSlot kNameSlots[] = {
    {0, &SetupSettings::AllfilesFileName},
    {81, &SetupSettings::NewfilesFileName},
    {166, &SetupSettings::AnsiFileName},
    {247, &SetupSettings::AllfilesHeaderFileName},
    {328, &SetupSettings::AllfilesFooterFileName},
    {409, &SetupSettings::NewfilesHeaderFileName},
    {490, &SetupSettings::NewfilesFooterFileName},
    {571, &SetupSettings::AnsiHeaderFileName},
    {652, &SetupSettings::AnsiFooterFileName},
    {733, &SetupSettings::FreqlistFileName},
};
// The gap in the table above: the second name ends at 81 + 81 = 162, and the four bytes of the day
// count put the third at 166.
constexpr std::size_t kDaysOffset = 162;
static_assert(733 + sizeof(NameField) == sizeof(SetupSettings));

}  // namespace

SettingsBytes EncodeSettings(const SetupSettings& settings) {
  SettingsBytes bytes{};
  for (const NameSlot& slot : kNameSlots) PutName(bytes, slot.offset, settings.*slot.field);
  StoreLe32(bytes.data() + kDaysOffset, static_cast<std::uint32_t>(settings.DaysInNewfiles));
  return bytes;
}

SetupSettings DecodeSettings(const SettingsBytes& bytes) {
  SetupSettings settings;
  for (const NameSlot& slot : kNameSlots) settings.*slot.field = GetName(bytes, slot.offset);
  settings.DaysInNewfiles = static_cast<std::int32_t>(LoadLe32(bytes.data() + kDaysOffset));
  return settings;
}

// A failed first read leaves settings untouched, since the bytes land in a local buffer; a failed
// second one throws when settings has already been replaced.
void ReadSetupCfg(const std::function<int(void*, std::size_t)>& read, SetupSettings& settings,
                  AreaIncludeSet& set) {
  SettingsBytes bytes{};
  IO_CHECK(read(bytes.data(), bytes.size()));
  settings = DecodeSettings(bytes);
  IO_CHECK(read(set.bits, sizeof set.bits));
}

ShortString NameText(const NameField& field) {
  // Setup never writes a length above 80; a damaged byte must not read past the field.
  std::size_t length = std::min<std::size_t>(field.length, kNameChars);
  return ShortString(std::string_view(field.chars, length));
}

void SetNameText(NameField& field, std::string_view text) {
  std::size_t length = std::min(text.size(), kNameChars);
  // PutName writes all 80 characters whatever the length, so the tail of a longer earlier name
  // would reach the file without this. It also means text must not point into field itself.
  std::memset(field.chars, 0, kNameChars);
  std::memcpy(field.chars, text.data(), length);
  field.length = static_cast<std::uint8_t>(length);
}

// Areas run from the high bit down: area 10 is byte 1, mask 0x80 >> 2 = 0x20. The largest 16-bit
// area, 65535, falls in byte 8191, the last one.
bool IsAreaIncluded(const AreaIncludeSet& set, std::uint16_t area) {
  return (set.bits[area / 8] & (0x80u >> (area % 8))) != 0;
}

void SetAreaIncluded(AreaIncludeSet& set, std::uint16_t area) {
  set.bits[area / 8] = static_cast<std::uint8_t>(set.bits[area / 8] | (0x80u >> (area % 8)));
}

}  // namespace common
