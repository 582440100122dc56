#pragma once
// The version both programs show: in their banner and closing lines, and for --version.
#include <string_view>

namespace common {

// CP437 text; 0xE2 is the Greek capital gamma.
inline constexpr std::string_view kProgramVersion = "v0.9\xE2";

}  // namespace common
