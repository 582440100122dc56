#include "platform/tui/views.h"

#include <algorithm>
#include <cstring>

#include "platform/tui/app.h"
#include "platform/tui/palette.h"

namespace tui {

// ---- TDrawSurface

TDrawSurface::TDrawSurface(console::CellGrid& grid, TPoint origin, TRect clip)
    : grid_(&grid), origin_(origin), clip_(clip) {
  clip_.Intersect(TRect(0, 0, grid.Width(), grid.Height()));
}

void TDrawSurface::Put(int x, int y, std::uint8_t ch, std::uint8_t attr) {
  TPoint g{origin_.x + x, origin_.y + y};
  if (!clip_.Contains(g)) return;
  console::Cell& cell = grid_->At(g.x, g.y);
  if (cell.ch != ch || cell.attr != attr) {
    cell.ch = ch;
    cell.attr = attr;
    grid_->MarkDamaged(g.y);
  }
}

void TDrawSurface::SetAttr(int x, int y, std::uint8_t attr) {
  TPoint g{origin_.x + x, origin_.y + y};
  if (!clip_.Contains(g)) return;
  Put(x, y, grid_->At(g.x, g.y).ch, attr);
}

console::Cell TDrawSurface::Get(int x, int y) const {
  TPoint g{origin_.x + x, origin_.y + y};
  if (g.x < 0 || g.y < 0 || g.x >= grid_->Width() || g.y >= grid_->Height()) return {};
  return grid_->At(g.x, g.y);
}

int TDrawSurface::Text(int x, int y, std::string_view bytes, std::uint8_t attr) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    Put(x + static_cast<int>(i), y, static_cast<std::uint8_t>(bytes[i]), attr);
  }
  return static_cast<int>(bytes.size());
}

int TDrawSurface::HotText(int x, int y, std::string_view text, std::uint8_t attr, std::uint8_t hotAttr) {
  bool hot = false;
  int col = 0;
  for (char c : text) {
    if (c == '~') {
      hot = !hot;
      continue;
    }
    Put(x + col++, y, static_cast<std::uint8_t>(c), hot ? hotAttr : attr);
  }
  return col;
}

void TDrawSurface::Fill(int x, int y, int width, int height, std::uint8_t ch, std::uint8_t attr) {
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) Put(x + c, y + r, ch, attr);
  }
}

TDrawSurface TDrawSurface::Sub(TPoint origin, TPoint size) const {
  TPoint g = origin_ + origin;
  TRect clip(g, g + size);
  clip.Intersect(clip_);
  TDrawSurface s(*grid_, g, clip);
  return s;
}

// ---- TView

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
  aState &= static_cast<std::uint16_t>(~sfFocused);
  if (enable) state_ |= aState; else state_ &= static_cast<std::uint16_t>(~aState);
}

bool TView::GetState(std::uint16_t aState) const {
  std::uint16_t plain = aState & static_cast<std::uint16_t>(~sfFocused);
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
  if (auto* g = dynamic_cast<TGroup*>(TopView())) g->EndModalState(command);
}

TProgram* TView::Program() const {
  const TView* v = this;
  while (v->owner_ != nullptr) v = v->owner_;
  return dynamic_cast<TProgram*>(const_cast<TView*>(v));
}

TView* TView::TopView() {
  if (TProgram* p = Program(); p != nullptr && p->ModalView() != nullptr) return p->ModalView();
  for (TView* v = this; v != nullptr; v = v->owner_) {
    if (v->GetState(sfModal)) return v;
  }
  TView* root = this;
  while (root->owner_ != nullptr) root = root->owner_;
  return root;
}

void TView::Beep() {
  if (TProgram* p = Program()) p->Bell();
}

void TView::DragView(TEvent& event) {
  if (owner_ == nullptr) return;
  TPoint grab = owner_->MakeLocal(event.mouse.where) - origin;
  SetState(sfDragging, true);
  for (;;) {
    TEvent e;
    GetEvent(e);
    if (e.what == evMouseMove || e.what == evMouseAuto || e.what == evMouseDown) {
      TPoint p = owner_->MakeLocal(e.mouse.where) - grab;
      int x = std::clamp(p.x, std::min(0, owner_->size.x - size.x), std::max(0, owner_->size.x - size.x));
      int y = std::clamp(p.y, 0, std::max(0, owner_->size.y - size.y));
      MoveTo(x, y);
    } else if (e.what != evNothing) {
      if (e.what != evMouseUp) PutEvent(e);
      break;
    }
  }
  SetState(sfDragging, false);
  ClearEvent(event);
}

// ---- TGroup

TGroup::TGroup(const TRect& bounds) : TView(bounds) {}

TGroup::~TGroup() {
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
    DoHandle(current_, event);
    phase = phPostProcess;
    for (TView* v : views) if ((v->options & ofPostProcess) != 0) DoHandle(v, event);
    phase = phFocused;
  } else if ((event.what & positionalEvents) != 0) {
    phase = phFocused;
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
    for (TView* v : order_) v->SetState(aState & (sfActive | sfDragging), enable);
  }
}

void TGroup::ChangeBounds(const TRect& bounds) { TView::ChangeBounds(bounds); }

std::uint16_t TGroup::ExecView(TView* view) {
  if (view == nullptr) return cmCancel;
  TProgram* program = Program();
  struct Restore {
    TGroup* group;
    TView* view;
    TView* savedCurrent;
    TView* savedModal;
    TProgram* program;
    bool inserted;
    ~Restore() {
      view->SetState(sfModal, false);
      if (program != nullptr) program->modal_ = savedModal;
      if (inserted) group->Remove(view).release();
      const auto& subs = group->Subviews();
      if (std::find(subs.begin(), subs.end(), savedCurrent) != subs.end()) group->SetCurrent(savedCurrent);
    }
  } restore{this, view, current_, program != nullptr ? program->modal_ : nullptr, program,
            view->Owner() != this};
  if (restore.inserted) InsertView(view);
  SetCurrent(view);
  view->SetState(sfModal, true);
  if (program != nullptr) program->modal_ = view;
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

void* Message(TView* receiver, std::uint16_t what, std::uint16_t command, void* infoPtr) {
  if (receiver == nullptr) return nullptr;
  TEvent e;
  e.what = what;
  e.message.command = command;
  e.message.infoPtr = infoPtr;
  receiver->HandleEvent(e);
  return e.what == evNothing ? e.message.infoPtr : nullptr;
}

// ---- TFrame

TFrame::TFrame(const TRect& bounds) : TView(bounds) { eventMask |= evBroadcast; }

void TFrame::Draw(TDrawSurface& s) {
  auto* window = dynamic_cast<TWindow*>(Owner());
  bool active = window != nullptr && window->GetState(sfActive) && !window->GetState(sfDragging);
  std::uint8_t attr = active ? colors::kFrameActive : colors::kFramePassive;
  const std::uint8_t* c = active ? reinterpret_cast<const std::uint8_t*>("\xC9\xCD\xBB\xBA\xC8\xBC")
                                 : reinterpret_cast<const std::uint8_t*>("\xDA\xC4\xBF\xB3\xC0\xD9");
  int w = size.x, h = size.y;
  s.Fill(1, 1, w - 2, h - 2, ' ', colors::kDialog);
  s.Fill(1, 0, w - 2, 1, c[1], attr);
  s.Fill(1, h - 1, w - 2, 1, c[1], attr);
  s.Fill(0, 1, 1, h - 2, c[3], attr);
  s.Fill(w - 1, 1, 1, h - 2, c[3], attr);
  s.Put(0, 0, c[0], attr);
  s.Put(w - 1, 0, c[2], attr);
  s.Put(0, h - 1, c[4], attr);
  s.Put(w - 1, h - 1, c[5], attr);
  if (window == nullptr) return;
  if (!window->title.empty()) {
    std::string t = " " + window->title + " ";
    int l = std::max(0, (w - static_cast<int>(t.size())) / 2);
    s.Text(l, 0, t.substr(0, static_cast<std::size_t>(std::max(0, w - 2))), attr);
  }
  if (active && (window->flags & wfClose) != 0) {
    s.Put(2, 0, '[', attr);
    s.Put(3, 0, 0xFE, colors::kFrameIcon);
    s.Put(4, 0, ']', attr);
  }
}

void TFrame::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  auto* window = dynamic_cast<TWindow*>(Owner());
  if (window == nullptr || event.what != evMouseDown) return;
  TPoint p = MakeLocal(event.mouse.where);
  if (p.y != 0) return;
  if ((window->flags & wfClose) != 0 && p.x >= 2 && p.x <= 4) {
    ClearEvent(event);
    PutEvent(CommandEvent(cmClose, window));
  } else if ((window->flags & wfMove) != 0) {
    window->DragView(event);
  }
}

// ---- TWindow

TWindow::TWindow(const TRect& bounds, std::string aTitle) : TGroup(bounds), title(std::move(aTitle)) {
  state_ |= sfShadow;
  options |= ofSelectable | ofTopSelect;
  eventMask |= evBroadcast;
  frame_ = Insert(std::make_unique<TFrame>(GetExtent()));
}

void TWindow::SetState(std::uint16_t aState, bool enable) {
  TGroup::SetState(aState, enable);
  if ((aState & sfSelected) != 0) TGroup::SetState(sfActive, enable);
}

void TWindow::HandleEvent(TEvent& event) {
  TGroup::HandleEvent(event);
  if (event.what != evCommand) return;
  switch (event.message.command) {
    case cmClose:
      if ((flags & wfClose) != 0 && (event.message.infoPtr == nullptr || event.message.infoPtr == this)) {
        ClearEvent(event);
        if (GetState(sfModal)) PutEvent(CommandEvent(cmCancel)); else Close();
      }
      break;
    case cmResize:
      if ((flags & wfMove) != 0) {
        ClearEvent(event);
        KeyboardMove();
      }
      break;
    default:
      break;
  }
}

void TWindow::Close() {
  if (!Valid(cmClose)) return;
  if (Owner() != nullptr) Owner()->Remove(this);  // destroys it when the owner owned it
}

void TWindow::KeyboardMove() {
  if (Owner() == nullptr) return;
  SetState(sfDragging, true);
  for (;;) {
    TEvent e;
    GetEvent(e);
    if (e.what != evKeyDown) continue;
    int dx = 0, dy = 0;
    switch (e.keyDown.keyCode) {
      case kbLeft: dx = -1; break;
      case kbRight: dx = 1; break;
      case kbUp: dy = -1; break;
      case kbDown: dy = 1; break;
      case kbEnter:
      case kbEsc:
        SetState(sfDragging, false);
        return;
      default: break;
    }
    int x = std::clamp(origin.x + dx, std::min(0, Owner()->size.x - size.x), std::max(0, Owner()->size.x - size.x));
    int y = std::clamp(origin.y + dy, 0, std::max(0, Owner()->size.y - size.y));
    MoveTo(x, y);
  }
}

}  // namespace tui
