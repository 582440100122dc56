#pragma once
// The view: bounds, state and options, the event hooks, the data-record transfer, and the
// modal host that a view reaches through its owners without knowing the application.
#include <cstddef>
#include <cstdint>

#include "platform/tui/draw_surface.h"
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
class TView;

// What views need of the program they run in: which view runs modally now, the bell, the
// screen's size, and a modal run where dialogs run. The program at the root of the owners
// is the host, so no view has to know the application.
class TModalHost {
 public:
  virtual TView* ModalView() const = 0;
  virtual void SetModalView(TView* view) = 0;
  virtual TPoint ScreenSize() const = 0;
  virtual void Bell() = 0;
  // Runs view modally where dialogs run (inserted for the time, placed on the screen) and
  // returns the command that ended it.
  virtual std::uint16_t ExecModal(TView* view) = 0;

  // The host alive now (MessageBox's), or nullptr. Pre: one at a time.
  static TModalHost* Current() { return current_; }

 protected:
  TModalHost();
  ~TModalHost();

 private:
  static TModalHost* current_;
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
  TModalHost* Host() const;  // the program it belongs to, or nullptr
  TView* TopView();          // the view that runs modally now
  void Beep();

 protected:
  std::uint16_t state_ = sfVisible;

 private:
  friend class TGroup;
  TGroup* owner_ = nullptr;
};

// Sent straight to receiver's HandleEvent; returns the handler's infoPtr if it took the
// event (cleared it), else nullptr.
void* Message(TView* receiver, std::uint16_t what, std::uint16_t command, void* infoPtr);

}  // namespace tui
