#include "lister/list_banners.h"

// Not built yet: the step's owner replaces this stub.
namespace lister {
void WriteListHeads(RunState&) {}
void WriteListTails(RunState&) {}
}  // namespace lister
