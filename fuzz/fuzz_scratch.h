#pragma once
// What every fuzz target needs: a scratch folder that is also the current directory, a
// fixed clock and a headless console, made once per process.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/environment.h"

namespace fuzzing {

inline const std::string& ScratchDir() {
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "lorvane-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) std::abort();
    return pattern;
  }();
  return dir;
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline dos::EnvLookup Environment(std::string proboard) {
  return [proboard](std::string_view name) -> std::optional<std::string> {
    if (name == "PROBOARD") return proboard;
    return std::nullopt;
  };
}

}  // namespace fuzzing
