#pragma once
#include <string_view>

namespace lister {

// From here on SIGINT, SIGTERM, SIGHUP and SIGQUIT end the run at once: the outputs not yet
// complete are removed (the old lists stay), the terminal is given back when terminalRestore
// is not empty, one line says the run was interrupted, and the exit code is 128 + the
// signal's number. The texts are copied; the handler itself only unlinks and writes.
void EndRunOnSignals(std::string_view terminalRestore, std::string_view programName);

}  // namespace lister
