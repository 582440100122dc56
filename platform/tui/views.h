#pragma once
// Views and groups: the event model (three-phase dispatch, focus, modal execution), the
// data-record transfer, and drawing into a clipped window of the screen's cell grid.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/cell_grid.h"
#include "platform/tui/collections.h"
#include "platform/tui/events.h"
#include "platform/tui/geometry.h"

namespace tui {

// TView::state
inline constexpr std::uint16_t sfVisible = 0x001;
inline constexpr std::uint16_t sfCursorVis = 0x002;
inline constexpr std::uint16_t sfCursorIns = 0x004;
inline constexpr std::uint16_t sfShadow = 0x008;
inline constexpr std::uint16_t sfActive = 0x010;
inline constexpr std::uint16_t sfSelected = 0x020;
inline constexpr std::uint16_t sfFocused = 0x040;  // selected here and in every owner
inline constexpr std::uint16_t sfDragging = 0x080;
inline constexpr std::uint16_t sfDisabled = 0x100;
inline constexpr std::uint16_t sfModal = 0x200;

// TView::options
inline constexpr std::uint16_t ofSelectable = 0x001;
inline constexpr std::uint16_t ofTopSelect = 0x002;
inline constexpr std::uint16_t ofFirstClick = 0x004;
inline constexpr std::uint16_t ofFramed = 0x008;
inline constexpr std::uint16_t ofPreProcess = 0x010;
inline constexpr std::uint16_t ofPostProcess = 0x020;
inline constexpr std::uint16_t ofCenterX = 0x100;
inline constexpr std::uint16_t ofCenterY = 0x200;
inline constexpr std::uint16_t ofCentered = 0x300;
inline constexpr std::uint16_t ofValidate = 0x400;

class TGroup;
class TProgram;

// Drawing for one view: coordinates are the view's own, everything outside the clip
// rectangle (the view and its owners, in screen coordinates) is dropped.
class TDrawSurface {
 public:
  TDrawSurface(console::CellGrid& grid, TPoint origin, TRect clip);
  void Put(int x, int y, std::uint8_t ch, std::uint8_t attr);
  void SetAttr(int x, int y, std::uint8_t attr);
  console::Cell Get(int x, int y) const;  // a blank outside the grid
  // Writes bytes from (x, y); returns the number of columns.
  int Text(int x, int y, std::string_view bytes, std::uint8_t attr);
  // "~x~" marks the highlighted part; returns the number of columns.
  int HotText(int x, int y, std::string_view text, std::uint8_t attr, std::uint8_t hotAttr);
  void Fill(int x, int y, int width, int height, std::uint8_t ch, std::uint8_t attr);
  // A surface for a part of this one, at origin (own coordinates) with that size.
  TDrawSurface Sub(TPoint origin, TPoint size) const;
  TPoint Origin() const { return origin_; }

 private:
  console::CellGrid* grid_;
  TPoint origin_;  // screen position of the view's (0, 0)
  TRect clip_;     // screen coordinates
};

class TView {
 public:
  explicit TView(const TRect& bounds);
  virtual ~TView();
  TView(const TView&) = delete;
  TView& operator=(const TView&) = delete;

  TPoint origin;  // in the owner
  TPoint size;
  TPoint cursor;
  std::uint16_t options = 0;
  std::uint16_t eventMask = evMouseDown | evKeyDown | evCommand;
  std::uint16_t helpCtx = hcNoContext;

  TRect GetBounds() const;
  TRect GetExtent() const;  // (0, 0, size.x, size.y)
  virtual void ChangeBounds(const TRect& bounds);
  void MoveTo(int x, int y);
  TPoint MakeGlobal(TPoint local) const;
  TPoint MakeLocal(TPoint global) const;
  bool MouseInView(TPoint global) const;

  virtual void Draw(TDrawSurface& surface);
  // Asks for the view to be shown again (the program redraws before the next event).
  void DrawView();
  virtual void HandleEvent(TEvent& event);
  void ClearEvent(TEvent& event);
  virtual void GetEvent(TEvent& event);
  virtual void PutEvent(const TEvent& event);
  bool EventAvail();

  // The data record: DataSize bytes at rec; a group walks its subviews in insertion order.
  virtual std::size_t DataSize();
  virtual void GetData(void* rec);
  virtual void SetData(const void* rec);
  // May the view's owner end with this command (cmValid: is the view usable at all)?
  virtual bool Valid(std::uint16_t command);
  virtual std::uint16_t GetHelpCtx();

  virtual void SetState(std::uint16_t aState, bool enable);
  bool GetState(std::uint16_t aState) const;  // sfFocused is worked out through the owners
  std::uint16_t State() const { return state_; }
  void Select();  // makes it the current view of its owner (and the owner of its owner...)
  bool Focus();
  void Show();
  void Hide();
  void SetCursor(int x, int y);
  void ShowCursor();
  void HideCursor();

  // Modal execution: runs events until EndModal (used by groups; a plain view returns cmCancel).
  virtual std::uint16_t Execute();
  void EndModal(std::uint16_t command);

  // Follows the mouse while its button is held (a drag of the view inside its owner).
  void DragView(TEvent& event);

  TGroup* Owner() const { return owner_; }
  TProgram* Program() const;  // the program it belongs to, or nullptr
  TView* TopView();           // the view that runs modally now
  void Beep();

 protected:
  std::uint16_t state_ = sfVisible;

 private:
  friend class TGroup;
  TGroup* owner_ = nullptr;
};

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

// Sent straight to receiver's HandleEvent; returns the handler's infoPtr if it took the
// event (cleared it), else nullptr.
void* Message(TView* receiver, std::uint16_t what, std::uint16_t command, void* infoPtr);

// The frame of a window: double lines when active, the title centred, the close box.
class TFrame : public TView {
 public:
  explicit TFrame(const TRect& bounds);
  void Draw(TDrawSurface& surface) override;
  void HandleEvent(TEvent& event) override;
};

class TScrollBar : public TView {
 public:
  explicit TScrollBar(const TRect& bounds);  // vertical when one column wide
  void Draw(TDrawSurface& surface) override;
  void HandleEvent(TEvent& event) override;
  void SetParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep);
  void SetRange(int aMin, int aMax);
  void SetStep(int aPgStep, int aArStep);
  void SetValue(int aValue);
  // Called after the value changed; tells the owner (cmScrollBarChanged broadcast).
  virtual void ScrollDraw();

  int value = 0;
  int minVal = 0;
  int maxVal = 0;
  int pgStep = 1;
  int arStep = 1;

 private:
  bool Vertical() const { return size.x == 1; }
  int ThumbPos() const;
};

// Rows of items, one column; items are counted by range, the one with the focus is
// focused, the first shown is topItem. Only the visible rows are ever drawn.
class TListViewer : public TView {
 public:
  TListViewer(const TRect& bounds, int numCols, TScrollBar* hScrollBar, TScrollBar* vScrollBar);
  void Draw(TDrawSurface& surface) override;
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t aState, bool enable) override;
  // The text of item (at most maxLen columns are shown).
  virtual std::string GetText(int item, int maxLen);
  virtual bool IsSelected(int item);
  virtual void SelectItem(int item);  // broadcasts cmListItemSelected
  void FocusItem(int item);           // moves the focus and scrolls it into view
  void FocusItemNum(int item);        // the same, clamped to the range
  void SetRange(int aRange);

  int Range() const { return range; }
  int Focused() const { return focused; }
  int TopItem() const { return topItem; }
  TScrollBar* VScrollBar() const { return vScrollBar; }

 protected:
  TScrollBar* hScrollBar;
  TScrollBar* vScrollBar;
  int numCols;
  int topItem = 0;
  int focused = 0;
  int range = 0;
};

// A window: a group with a frame (its first subview), a title, moved by dragging its top
// line or with Ctrl-F5 and the arrows, closed by its close box or Alt-F3.
inline constexpr std::uint8_t wfMove = 0x01;
inline constexpr std::uint8_t wfGrow = 0x02;
inline constexpr std::uint8_t wfClose = 0x04;
inline constexpr std::uint8_t wfZoom = 0x08;

class TWindow : public TGroup {
 public:
  TWindow(const TRect& bounds, std::string title);
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t aState, bool enable) override;
  virtual void Close();
  // Arrows move the window, Enter or Esc stop.
  void KeyboardMove();

  std::string title;
  std::uint8_t flags = wfMove | wfClose;
  TFrame* Frame() const { return frame_; }

 private:
  TFrame* frame_;
};

}  // namespace tui
