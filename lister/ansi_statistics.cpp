#include "lister/ansi_statistics.h"

// Not built yet: the step's owner replaces this stub.
namespace lister {
void WriteAnsiStatistics(RunState&) {}
}  // namespace lister
