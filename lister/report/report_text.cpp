#include "lister/report/report_text.h"

#include <charconv>

#include "platform/console/cp437.h"

namespace lister {

void AppendCp437(std::string& out, std::string_view bytes) {
  while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
  // Names and most descriptions are plain ASCII, which UTF-8 keeps as it is.
  std::size_t plain = 0;
  while (plain < bytes.size() && bytes[plain] >= 0x20 && bytes[plain] < 0x7F) ++plain;
  out.append(bytes.substr(0, plain));
  for (std::size_t i = plain; i < bytes.size(); ++i) {
    out.append(console::Cp437Glyph(static_cast<std::uint8_t>(bytes[i])));
  }
}

void AppendNumber(std::string& out, std::int64_t value) {
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

}  // namespace lister
