#pragma once
#include <string>

namespace common {

// The exit code of every failure reported through FatalError; a normal end gives 0 and an
// IoCheck failure its error number.
inline constexpr int kExitFatalError = 1;

// Thrown to end a run; only main turns it into the exit status. report, when not empty,
// is written to standard output after the console has been given back.
struct RunEnded {
  int exitCode = 0;
  std::string report;
};

}  // namespace common
