#include "common/setup_settings.h"

#include <algorithm>
#include <cstring>

namespace common {

namespace {
constexpr std::size_t kNameChars = sizeof(NameField::chars);
}  // namespace

ShortString NameText(const NameField& field) {
  // Setup never writes a length above 80; a damaged byte must not read past the field.
  std::size_t length = std::min<std::size_t>(field.length, kNameChars);
  return ShortString(std::string_view(field.chars, length));
}

void SetNameText(NameField& field, std::string_view text) {
  std::size_t length = std::min(text.size(), kNameChars);
  std::memset(field.chars, 0, kNameChars);
  std::memcpy(field.chars, text.data(), length);
  field.length = static_cast<std::uint8_t>(length);
}

bool IsAreaIncluded(const AreaIncludeSet& set, std::uint16_t area) {
  return (set.bits[area / 8] & (0x80u >> (area % 8))) != 0;
}

void SetAreaIncluded(AreaIncludeSet& set, std::uint16_t area) {
  set.bits[area / 8] = static_cast<std::uint8_t>(set.bits[area / 8] | (0x80u >> (area % 8)));
}

}  // namespace common
