#include "lister/area_walk.h"

// Not built yet: the step's owner replaces this stub.
namespace lister {
void WalkAreas(RunState&) {}
void WriteAreaHeader(dos::TextWriter&, const AreaTotals&) {}
void WriteAreaFooter(dos::TextWriter&, const AreaTotals&) {}
void AddAreaTotals(SystemStats&, AreaTotals&) {}
}  // namespace lister
