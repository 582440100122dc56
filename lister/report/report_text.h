#pragma once
// Pieces of the report's UTF-8 text.
#include <cstdint>
#include <string>
#include <string_view>

namespace lister {

// Code page 437 bytes as UTF-8; bytes 0-31 and 127 become their PC glyphs, so no byte of a
// data file reaches the report as a control byte. Blanks at the end are dropped.
void AppendCp437(std::string& out, std::string_view bytes);
void AppendNumber(std::string& out, std::int64_t value);

}  // namespace lister
