/*
 * Keeps an ordered list of subviews and passes drawing, events, data records and state changes on
 * to them. One list, order_, serves as drawing order, focus order and record layout, while owned_
 * only keeps alive those views the group was given to own. At most one view is current and
 * receives the focused events. ExecView makes a view current and modal and runs its Execute loop,
 * which pumps events through HandleEvent until EndModalState sets a nonzero code that Valid
 * accepts.
 */
#include "platform/tui/group.h"

#include <algorithm>

#include "platform/tui/palette.h"

namespace tui {

TGroup::TGroup(const TRect& bounds) : TView(bounds) {}

TGroup::~TGroup() {
  // Borrowed views can outlive the group, so their back pointers are cleared before the owned ones
  // are destroyed.
  for (TView* v : order_) v->owner_ = nullptr;
  order_.clear();
  current_ = nullptr;
  owned_.clear();
}

void TGroup::InsertOwned(std::unique_ptr<TView> view) {
  TView* raw = view.get();
  owned_.push_back(std::move(view));
  InsertView(raw);
}

void TGroup::InsertView(TView* view) {
  if (view == nullptr) return;
  if ((view->options & ofCenterX) != 0) view->origin.x = (size.x - view->size.x) / 2;
  if ((view->options & ofCenterY) != 0) view->origin.y = (size.y - view->size.y) / 2;
  view->owner_ = this;
  order_.push_back(view);
  // The last selectable view inserted has the focus, until someone chooses another.
  if ((view->options & ofSelectable) != 0 && view->GetState(sfVisible)) SetCurrent(view);
}

std::unique_ptr<TView> TGroup::Remove(TView* view) {
  auto it = std::find(order_.begin(), order_.end(), view);
  if (it == order_.end()) return nullptr;
  // The view leaves order_ before a new current view is sought, or FirstSelectable could pick it
  // again.
  order_.erase(it);
  view->owner_ = nullptr;
  if (current_ == view) {
    view->SetState(sfSelected, false);
    current_ = nullptr;
    SetCurrent(FirstSelectable(true));
  }
  for (auto o = owned_.begin(); o != owned_.end(); ++o) {
    if (o->get() == view) {
      std::unique_ptr<TView> result = std::move(*o);
      owned_.erase(o);
      return result;
    }
  }
  // A borrowed view ends here: it has been removed, but there is no ownership to hand back, so
  // null does not mean it was not found.
  return nullptr;
}

TView* TGroup::FirstSelectable(bool fromEnd) const {
  auto ok = [](TView* v) {
    return (v->options & ofSelectable) != 0 && v->GetState(sfVisible) && !v->GetState(sfDisabled);
  };
  if (fromEnd) {
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) if (ok(*it)) return *it;
  } else {
    for (TView* v : order_) if (ok(v)) return v;
  }
  return nullptr;
}

void TGroup::SetCurrent(TView* view) {
  if (view == current_) return;
  // The old view loses sfSelected before the new one gains it, so two views are never marked at
  // once.
  if (current_ != nullptr) current_->SetState(sfSelected, false);
  current_ = view;
  if (current_ != nullptr) current_->SetState(sfSelected, true);
}

void TGroup::SelectNext(bool forwards) {
  if (order_.empty()) return;
  int n = static_cast<int>(order_.size());
  int start = 0;
  auto it = std::find(order_.begin(), order_.end(), current_);
  if (it != order_.end()) start = static_cast<int>(it - order_.begin());
  else start = forwards ? n - 1 : 0;
  for (int step = 1; step <= n; ++step) {
    // The second "+ n" keeps the index from going negative: with n = 3, start 0 and step -1, -1 %
    // 3 is -1, which becomes 2.
    int i = ((start + (forwards ? step : -step)) % n + n) % n;
    TView* v = order_[static_cast<std::size_t>(i)];
    if ((v->options & ofSelectable) != 0 && v->GetState(sfVisible) && !v->GetState(sfDisabled)) {
      v->Select();
      return;
    }
  }
}

bool TGroup::FocusNext(bool forwards) {
  if (current_ != nullptr && (current_->options & ofValidate) != 0 && !current_->Valid(cmReleasedFocus)) {
    return false;
  }
  SelectNext(forwards);
  return true;
}

void TGroup::Draw(TDrawSurface& surface) {
  for (TView* v : order_) {
    if (v->GetState(sfVisible)) DrawSubView(v, surface);
  }
}

// The view draws on a sub-surface in its own coordinates, but its shadow lies outside its bounds
// and so goes on the group's surface. A 10 by 5 view at (2, 1) darkens columns 12 and 13 of rows 2
// to 6, then columns 4 to 11 of row 6. Views later in order_ are drawn over that shadow.
void TGroup::DrawSubView(TView* view, TDrawSurface& surface) {
  TDrawSurface sub = surface.Sub(view->origin, view->size);
  view->Draw(sub);
  if (view->GetState(sfShadow)) {
    // The classic shadow: two columns at the right and one row below, offset by one row
    // and two columns, darkening whatever lies there.
    int x0 = view->origin.x, y0 = view->origin.y;
    for (int y = y0 + 1; y < y0 + view->size.y + 1; ++y) {
      for (int x = x0 + view->size.x; x < x0 + view->size.x + 2; ++x) surface.SetAttr(x, y, colors::kShadow);
    }
    for (int x = x0 + 2; x < x0 + view->size.x; ++x) surface.SetAttr(x, y0 + view->size.y, colors::kShadow);
  }
}

namespace {

// Because an evNothing event is dropped here, a handler that clears the event ends the dispatch
// for the views after it. Disabled views still receive broadcasts and the like.
void DoHandle(TView* view, TEvent& event) {
  if (view == nullptr || event.what == evNothing) return;
  if (view->GetState(sfDisabled) && (event.what & (positionalEvents | focusedEvents)) != 0) return;
  if ((event.what & view->eventMask) == 0) return;
  view->HandleEvent(event);
}

}  // namespace

void TGroup::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what == evNothing) return;
  std::vector<TView*> views = order_;  // a handler may insert or remove views
  if ((event.what & focusedEvents) != 0) {
    phase = phPreProcess;
    for (TView* v : views) if ((v->options & ofPreProcess) != 0) DoHandle(v, event);
    phase = phFocused;
    // current_ is read only now, so if a pre-process handler moves the focus, the newly current
    // view gets the event.
    DoHandle(current_, event);
    phase = phPostProcess;
    for (TView* v : views) if ((v->options & ofPostProcess) != 0) DoHandle(v, event);
    phase = phFocused;
  } else if ((event.what & positionalEvents) != 0) {
    phase = phFocused;
    // The last view drawn is on top, so the search runs backwards. It stops at the first hit even
    // if that view is disabled or ignores the event; nothing beneath it is tried.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
      if ((*it)->GetState(sfVisible) && (*it)->MouseInView(event.mouse.where)) {
        DoHandle(*it, event);
        break;
      }
    }
  } else {
    phase = phFocused;
    for (TView* v : views) DoHandle(v, event);
  }
}

std::size_t TGroup::DataSize() {
  std::size_t n = 0;
  for (TView* v : order_) n += v->DataSize();
  return n;
}

// Records lie end to end in order_, without padding, so rec must have room for DataSize() bytes.
// Two input lines of maxLen 10 and 20 without validators take 11 + 21 = 32 bytes, the second
// starting at offset 11. Reordering the insertions changes the layout.
void TGroup::GetData(void* rec) {
  auto* p = static_cast<std::uint8_t*>(rec);
  for (TView* v : order_) {
    v->GetData(p);
    p += v->DataSize();
  }
}

void TGroup::SetData(const void* rec) {
  const auto* p = static_cast<const std::uint8_t*>(rec);
  for (TView* v : order_) {
    v->SetData(p);
    p += v->DataSize();
  }
}

bool TGroup::Valid(std::uint16_t command) {
  // Releasing the focus concerns the current view alone; other commands need the consent of every
  // subview, and the first refusal ends the loop.
  if (command == cmReleasedFocus) {
    return current_ == nullptr || (current_->options & ofValidate) == 0 || current_->Valid(command);
  }
  std::vector<TView*> views = order_;
  for (TView* v : views) {
    if (!v->Valid(command)) return false;
  }
  return true;
}

std::uint16_t TGroup::GetHelpCtx() {
  std::uint16_t h = current_ != nullptr ? current_->GetHelpCtx() : hcNoContext;
  return h == hcNoContext ? TView::GetHelpCtx() : h;
}

void TGroup::SetState(std::uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if ((aState & (sfActive | sfDragging)) != 0) {
    // Only these two bits go down to the subviews; the rest, such as sfSelected, stay with the
    // group.
    for (TView* v : order_) v->SetState(aState & (sfActive | sfDragging), enable);
  }
}

void TGroup::ChangeBounds(const TRect& bounds) { TView::ChangeBounds(bounds); }

std::uint16_t TGroup::ExecView(TView* view) {
  if (view == nullptr) return cmCancel;
  TModalHost* host = Host();
  // Whichever way the run ends (a key, or an exception from the event source), the group
  // and the host are put back as they were.
  struct Restore {
    TGroup* group;
    TView* view;
    TView* savedCurrent;
    TView* savedModal;
    TModalHost* host;
    bool inserted;
    ~Restore() {
      view->SetState(sfModal, false);
      if (host != nullptr) host->SetModalView(savedModal);
      if (inserted) group->Remove(view).release();
      const auto& subs = group->Subviews();
      // The saved view may have been removed during the run, so its pointer is only compared, not
      // followed, until it is found in the list.
      if (std::find(subs.begin(), subs.end(), savedCurrent) != subs.end()) group->SetCurrent(savedCurrent);
    }
  } restore{this, view, current_, host != nullptr ? host->ModalView() : nullptr, host, view->Owner() != this};
  if (restore.inserted) InsertView(view);
  SetCurrent(view);
  view->SetState(sfModal, true);
  if (host != nullptr) host->SetModalView(view);
  return view->Execute();
}

std::uint16_t TGroup::Execute() {
  do {
    endState_ = 0;
    do {
      TEvent e;
      GetEvent(e);
      HandleEvent(e);
      if (e.what != evNothing) EventError(e);
    } while (endState_ == 0);
  } while (!Valid(endState_));
  return endState_;
}

void TGroup::EventError(TEvent&) {}

}  // namespace tui
