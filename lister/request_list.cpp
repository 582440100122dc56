#include "lister/request_list.h"

// Not built yet: the step's owner replaces this stub.
namespace lister {
void WriteRequestList(RunState&) {}
}  // namespace lister
