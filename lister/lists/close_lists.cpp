/*
 * Closes the output lists, Allfiles first, passing each result to IO_CHECK.
 */
#include "lister/lists/close_lists.h"

#include "common/io_check.h"

namespace lister {

void CloseLists(RunState& run) {
  IO_CHECK(run.allfiles.Close());
  if (run.HasNewfiles()) IO_CHECK(run.newfiles.Close());
}

}  // namespace lister
