#pragma once
#include <string>

namespace common {

// Thrown to end a run; only main turns it into the exit status. report, when not empty,
// is written to standard output after the console has been given back.
struct RunEnded {
  int exitCode = 0;
  std::string report;
};

}  // namespace common
