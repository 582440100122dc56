#pragma once
// An environment of the tests' own, so drive mappings never touch the process environment.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/environment.h"

namespace dos_test {

inline dos::EnvLookup FakeEnv(std::map<std::string, std::string, std::less<>> vars) {
  return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

// "\r\n" -> "\\r\\n": readable bytes in failure messages.
inline std::string Escaped(std::string_view bytes) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 32 || c >= 127) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The start of a test input, for parameter names: long inputs would swamp the listing.
inline std::string Preview(std::string_view bytes) {
  constexpr std::size_t kShown = 24;
  std::string out = '"' + Escaped(bytes.substr(0, kShown)) + '"';
  if (bytes.size() > kShown) out += "... (" + std::to_string(bytes.size()) + " bytes)";
  return out;
}

}  // namespace dos_test
