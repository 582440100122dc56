/*
 * Views form a tree linked by owner_, and coordinates, focus, events and the modal host are found
 * by climbing it. Each origin is relative to the owner, so screen positions are sums along that
 * path. A view gets and puts back events through its owner, and a handler marks an event as taken
 * with ClearEvent, which is how Message learns who took it. Focus is computed on request from the
 * selected bits and each owner's current view.
 */
#include "platform/tui/views.h"

#include <algorithm>

#include "platform/tui/group.h"
#include "platform/tui/palette.h"

namespace tui {

TModalHost* TModalHost::current_ = nullptr;

TModalHost::TModalHost() { current_ = this; }

TModalHost::~TModalHost() {
  // A host that registered later stays registered when an earlier one is destroyed.
  if (current_ == this) current_ = nullptr;
}

TView::TView(const TRect& bounds) : origin(bounds.a), size(bounds.b - bounds.a) {}

TView::~TView() {
  if (owner_ != nullptr) owner_->Remove(this).release();  // its owner is destroying it
}

TRect TView::GetBounds() const { return TRect(origin, origin + size); }
TRect TView::GetExtent() const { return TRect(0, 0, size.x, size.y); }

void TView::ChangeBounds(const TRect& bounds) {
  origin = bounds.a;
  size = bounds.b - bounds.a;
}

void TView::MoveTo(int x, int y) { ChangeBounds(TRect(TPoint{x, y}, TPoint{x, y} + size)); }

TPoint TView::MakeGlobal(TPoint local) const {
  // A view at (3,2) in a group at (10,5) turns local (1,1) into (4,3), then (14,8). MakeLocal
  // subtracts the global place of (0,0), here (13,7), and gets (1,1) back.
  TPoint p = local + origin;
  for (const TGroup* g = owner_; g != nullptr; g = g->Owner()) p = p + g->origin;
  return p;
}

TPoint TView::MakeLocal(TPoint global) const {
  return global - MakeGlobal(TPoint{0, 0});
}

bool TView::MouseInView(TPoint global) const { return GetExtent().Contains(MakeLocal(global)); }

void TView::Draw(TDrawSurface& surface) { surface.Fill(0, 0, size.x, size.y, ' ', colors::kDialog); }

void TView::DrawView() {
  // The program draws the whole screen before it asks for the next event, so nothing is
  // ever left stale; this stays for the classic call sites.
}

void TView::HandleEvent(TEvent& event) {
  // The first click on an unselected view only selects it; with ofFirstClick set the event stays
  // alive, so a derived handler can act on that same click.
  if (event.what == evMouseDown && !GetState(sfSelected) && !GetState(sfDisabled) &&
      (options & ofSelectable) != 0) {
    Select();
    if ((options & ofFirstClick) == 0) ClearEvent(event);
  }
}

void TView::ClearEvent(TEvent& event) {
  event.what = evNothing;
  event.message.infoPtr = this;
}

void TView::GetEvent(TEvent& event) {
  if (owner_ != nullptr) owner_->GetEvent(event); else event = TEvent{};
}

void TView::PutEvent(const TEvent& event) {
  if (owner_ != nullptr) owner_->PutEvent(event);
}

bool TView::EventAvail() { return false; }

std::size_t TView::DataSize() { return 0; }
void TView::GetData(void*) {}
void TView::SetData(const void*) {}
bool TView::Valid(std::uint16_t) { return true; }

std::uint16_t TView::GetHelpCtx() { return GetState(sfDragging) ? hcDragging : helpCtx; }

void TView::SetState(std::uint16_t aState, bool enable) {
  // sfFocused is never stored: a stored copy would go stale as soon as some owner changed its
  // current view.
  aState &= static_cast<std::uint16_t>(~sfFocused);
  if (enable) state_ |= aState; else state_ &= static_cast<std::uint16_t>(~aState);
}

bool TView::GetState(std::uint16_t aState) const {
  std::uint16_t plain = aState & static_cast<std::uint16_t>(~sfFocused);
  // Every plain bit asked for must be set, not just one of them. For 0x041 the stored test covers
  // 0x001 and the loop below answers 0x040, failing at the first level that is unselected or not
  // its owner's current view.
  bool result = (state_ & plain) == plain;
  if ((aState & sfFocused) != 0) {
    for (const TView* v = this; result && v->owner_ != nullptr; v = v->owner_) {
      result = (v->state_ & sfSelected) != 0 && v->owner_->Current() == v;
    }
  }
  return result;
}

void TView::Select() {
  if ((options & ofSelectable) == 0 || owner_ == nullptr) return;
  owner_->SetCurrent(this);
}

bool TView::Focus() {
  if (owner_ == nullptr) return true;
  // The owners are asked first, from the root down, so a refusal higher up leaves this view's
  // owner with the current view it had.
  if (!owner_->Focus()) return false;
  owner_->SetCurrent(this);
  return true;
}

void TView::Show() { SetState(sfVisible, true); }
void TView::Hide() {
  SetState(sfVisible, false);
  if (owner_ != nullptr && owner_->Current() == this) owner_->SetCurrent(nullptr);
}
void TView::SetCursor(int x, int y) { cursor = {x, y}; }
void TView::ShowCursor() { SetState(sfCursorVis, true); }
void TView::HideCursor() { SetState(sfCursorVis, false); }

std::uint16_t TView::Execute() { return cmCancel; }

void TView::EndModal(std::uint16_t command) {
  // If the view running modally is not a group, the command is dropped.
  if (auto* g = dynamic_cast<TGroup*>(TopView())) g->EndModalState(command);
}

TModalHost* TView::Host() const {
  const TView* v = this;
  while (v->owner_ != nullptr) v = v->owner_;
  return dynamic_cast<TModalHost*>(const_cast<TView*>(v));
}

TView* TView::TopView() {
  // The host's modal view wins even over a nearer sfModal owner; with neither, the root answers,
  // so the result is never null.
  if (TModalHost* h = Host(); h != nullptr && h->ModalView() != nullptr) return h->ModalView();
  for (TView* v = this; v != nullptr; v = v->owner_) {
    if (v->GetState(sfModal)) return v;
  }
  TView* root = this;
  while (root->owner_ != nullptr) root = root->owner_;
  return root;
}

void TView::Beep() {
  if (TModalHost* h = Host()) h->Bell();
}

void TView::DragView(TEvent& event) {
  if (owner_ == nullptr) return;
  // Where the view was gripped: with its origin at (10,4) and the mouse at (13,4) in the owner,
  // grab is (3,0), and a move to (20,6) puts the origin at (17,6).
  TPoint grab = owner_->MakeLocal(event.mouse.where) - origin;
  SetState(sfDragging, true);
  for (;;) {
    TEvent e;
    GetEvent(e);
    if (e.what == evMouseMove || e.what == evMouseAuto || e.what == evMouseDown) {
      TPoint p = owner_->MakeLocal(e.mouse.where) - grab;
      // In an owner 80 wide, a view 30 wide may have x from 0 to 50, and one 100 wide from -20 to
      // 0, so either edge can be reached. y never goes below 0, which keeps the top line in the
      // owner.
      int x = std::clamp(p.x, std::min(0, owner_->size.x - size.x), std::max(0, owner_->size.x - size.x));
      int y = std::clamp(p.y, 0, std::max(0, owner_->size.y - size.y));
      MoveTo(x, y);
    } else if (e.what != evNothing) {
      // Any other event ends the drag; the button release is used up, the rest go back for normal
      // handling.
      if (e.what != evMouseUp) PutEvent(e);
      break;
    }
  }
  SetState(sfDragging, false);
  ClearEvent(event);
}
void* Message(TView* receiver, std::uint16_t what, std::uint16_t command, void* infoPtr) {
  if (receiver == nullptr) return nullptr;
  TEvent e;
  e.what = what;
  e.message.command = command;
  e.message.infoPtr = infoPtr;
  receiver->HandleEvent(e);
  // ClearEvent stored the handling view in infoPtr, so the sender learns which view answered; an
  // event nobody cleared still carries the sender's own pointer and must not be returned.
  return e.what == evNothing ? e.message.infoPtr : nullptr;
}

}  // namespace tui
