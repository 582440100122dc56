#pragma once
#include <string>

namespace common {

// The exit code of every failure reported through FatalError; a normal end gives 0 and an
// IoCheck failure its error number.
inline constexpr int kExitFatalError = 1;

// Thrown by FatalError and IoCheck to end a run early; the program's top (main, or the
// generator's RunLister) turns it into the exit status. A normal end returns instead.
// report, when not empty, is written to standard output after the console has been given
// back.
struct RunEnded {
  int exitCode = 0;
  std::string report;
};

}  // namespace common
