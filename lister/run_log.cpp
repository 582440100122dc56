#include "lister/run_log.h"

// Not built yet: the step's owner replaces this stub.
namespace lister {
void LogLine(RunState&, const ShortString&) {}
}  // namespace lister
