#include "lister/proboard_data.h"

// Not built yet: the step's owner replaces this stub.
namespace lister {
void ReadProBoardData(RunState&) {}
}  // namespace lister
