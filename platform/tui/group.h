#pragma once
// A view of views: three-phase dispatch, focus among its subviews, the data record of all
// of them, and modal execution.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/tui/views.h"

namespace tui {

class TGroup : public TView {
 public:
  enum Phase { phFocused, phPreProcess, phPostProcess };

  explicit TGroup(const TRect& bounds);
  ~TGroup() override;

  // The group owns what it is given; the inserted view is returned for linking.
  template <class V>
  V* Insert(std::unique_ptr<V> view) {
    V* raw = view.get();
    InsertOwned(std::unique_ptr<TView>(std::move(view)));
    return raw;
  }
  void InsertView(TView* view);  // without ownership (ExecView, temporary views)
  // Removes it; the returned pointer owns it when the group did.
  std::unique_ptr<TView> Remove(TView* view);

  const std::vector<TView*>& Subviews() const { return order_; }
  TView* Current() const { return current_; }
  void SetCurrent(TView* view);
  // Focus the next (or previous) selectable view in insertion order, wrapping.
  void SelectNext(bool forwards);
  bool FocusNext(bool forwards);

  void Draw(TDrawSurface& surface) override;
  void HandleEvent(TEvent& event) override;
  std::size_t DataSize() override;
  void GetData(void* rec) override;
  void SetData(const void* rec) override;
  bool Valid(std::uint16_t command) override;
  std::uint16_t GetHelpCtx() override;
  void SetState(std::uint16_t aState, bool enable) override;
  void ChangeBounds(const TRect& bounds) override;

  // Runs view modally inside this group (inserting it for the time, if it is not here).
  std::uint16_t ExecView(TView* view);
  std::uint16_t Execute() override;
  std::uint16_t EndState() const { return endState_; }
  virtual void EventError(TEvent& event);
  void EndModalState(std::uint16_t command) { endState_ = command; }

  Phase phase = phFocused;

 protected:
  // Draws one subview (and its shadow, for sfShadow) on the group's surface.
  virtual void DrawSubView(TView* view, TDrawSurface& surface);

 private:
  void InsertOwned(std::unique_ptr<TView> view);
  TView* FirstSelectable(bool fromEnd) const;

  std::vector<TView*> order_;  // insertion order = Tab order = drawing order
  std::vector<std::unique_ptr<TView>> owned_;
  TView* current_ = nullptr;
  std::uint16_t endState_ = 0;
};

}  // namespace tui
