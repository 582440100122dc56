#pragma once
// IoCheck: a failed file operation that no rule handles ends the program with
// "Runtime error NNN at SSSS:OOOO." and the error number as exit code. The location is a
// stable 16-bit id of the source file and the line of the check.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace common {

struct IoLocation {
  std::uint16_t fileId;
  std::uint16_t line;
};

// FNV-1a of the file's base name, folded to 16 bits: stable across builds and checkouts.
constexpr std::uint16_t SourceFileId(std::string_view path) {
  std::size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  std::uint32_t h = 2166136261u;
  for (char c : path) {
    h ^= static_cast<std::uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<std::uint16_t>((h >> 16) ^ (h & 0xFFFF));
}

// "Runtime error 002 at 1A2B:0045." followed by CR LF.
std::string RuntimeErrorReport(int error, IoLocation where);

// Throws RunEnded{error, report}: the runtime error line, then, when the failed file
// operation left its note (platform/dos/file_failure.h), a line that says what failed.
[[noreturn]] void EndRunWithIoError(int error, IoLocation where);

// Returns when error is 0; otherwise ends the run. Inline, since every line of a list
// passes through here and almost never fails.
inline void IoCheck(int error, IoLocation where) {
  if (error != 0) [[unlikely]] EndRunWithIoError(error, where);
}

}  // namespace common

// The file id is forced to a constant: hashing the path at every check costs a list run dearly.
#define IO_CHECK(expr)                                                                  \
  ::common::IoCheck((expr),                                                             \
                    ::common::IoLocation{                                               \
                        std::integral_constant<std::uint16_t,                           \
                                               ::common::SourceFileId(__FILE__)>::value, \
                        static_cast<std::uint16_t>(__LINE__)})
