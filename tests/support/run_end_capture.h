#pragma once
// Ending a run throws, so a test that expects the end catches it and checks the exit code.
#include <optional>

#include "common/run_end.h"

namespace testing_support {

// Runs a step that must end the run; gives the RunEnded it threw, or nothing when it returned.
template <typename Step>
std::optional<common::RunEnded> ExpectRunEnd(Step step) {
  try {
    step();
  } catch (const common::RunEnded& ended) {
    return ended;
  }
  return std::nullopt;
}

}  // namespace testing_support
