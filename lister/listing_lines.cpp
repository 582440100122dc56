#include "lister/listing_lines.h"

// Not built yet: the step's owner replaces this stub.
namespace lister {
void ProcessAreaListing(RunState&, const ShortString&, const ShortString&, std::uint8_t, AreaTotals&) {}
}  // namespace lister
