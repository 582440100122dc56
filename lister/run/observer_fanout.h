#pragma once
// One observer that hands every call on to several, in the order they were added, so a run
// can feed its exports and its check of the file base from the same walk.
#include <cstdint>
#include <string_view>
#include <vector>

#include "lister/lists/run_observer.h"

namespace lister {

class ObserverFanout final : public RunObserver {
 public:
  // Pre: observer outlives the fan-out. Null is ignored.
  void Add(RunObserver* observer);
  bool empty() const { return observers_.empty(); }

  void OnRunStart(const RunState& run) override;
  void OnAreaStart(const ObservedArea& area) override;
  void OnEntry(const ObservedEntry& entry) override;
  void OnContinuation(std::string_view listText, std::uint32_t lineNumber) override;
  void OnAreaEnd(const AreaTotals& totals) override;
  void OnRunEnd(const RunState& run) override;
  void OnOutputsDone(const RunState& run) override;

 private:
  std::vector<RunObserver*> observers_;
};

}  // namespace lister
