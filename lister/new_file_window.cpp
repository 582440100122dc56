#include "lister/new_file_window.h"

// Not built yet: the step's owner replaces this stub.
namespace lister {
std::int64_t DateTimeToSeconds(const common::DateTimeRecord&) { return 0; }
bool IsNewFile(const ShortString&, bool, std::int32_t, const common::DateTimeRecord&) { return false; }
}  // namespace lister
