/*
 * Keeps a list of observers and repeats each event of the run to them, one after another on the
 * caller's thread. Nothing is queued: they all get the same reference or view, and a slow observer
 * holds up those behind it. With no observers a call does nothing.
 */
#include "lister/run/observer_fanout.h"

namespace lister {

void ObserverFanout::Add(RunObserver* observer) {
  // The same pointer added twice hears each event twice.
  if (observer != nullptr) observers_.push_back(observer);
}

void ObserverFanout::OnRunStart(const RunState& run) {
  for (RunObserver* o : observers_) o->OnRunStart(run);
}
void ObserverFanout::OnAreaStart(const ObservedArea& area) {
  for (RunObserver* o : observers_) o->OnAreaStart(area);
}
void ObserverFanout::OnEntry(const ObservedEntry& entry) {
  for (RunObserver* o : observers_) o->OnEntry(entry);
}
void ObserverFanout::OnContinuation(std::string_view listText, std::uint32_t lineNumber) {
  for (RunObserver* o : observers_) o->OnContinuation(listText, lineNumber);
}
void ObserverFanout::OnAreaEnd(const AreaTotals& totals) {
  for (RunObserver* o : observers_) o->OnAreaEnd(totals);
}
void ObserverFanout::OnRunEnd(const RunState& run) {
  for (RunObserver* o : observers_) o->OnRunEnd(run);
}
void ObserverFanout::OnOutputsDone(const RunState& run) {
  for (RunObserver* o : observers_) o->OnOutputsDone(run);
}

}  // namespace lister
