#pragma once
// Events fed by a test to a toolkit program, in place of the terminal. Calls run when they
// come up (the screen is drawn by then), so a test can look at it between two keys.
// Running dry throws std::logic_error, so a test that does not end its dialog fails
// instead of hanging.
//
//   auto events = std::make_unique<testing_support::EventQueue>();
//   events->Key(tui::kbAltX).Call([&] { EXPECT_EQ(app.ScreenRow(0), ...); });
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/tui/event_source.h"

namespace testing_support {

class EventQueue : public tui::EventSource {
 public:
  explicit EventQueue(tui::TPoint size = {80, 25}) : size_(size) {}
  tui::TPoint ScreenSize() override { return size_; }

  void GetEvent(tui::TEvent& event) override {
    if (!front_.empty()) {
      event = front_.front();
      front_.pop_front();
      return;
    }
    for (;;) {
      if (queue_.empty()) throw std::logic_error("EventQueue: the test ran out of events");
      Entry e = std::move(queue_.front());
      queue_.pop_front();
      if (e.call) {
        e.call();
        continue;
      }
      event = e.event;
      return;
    }
  }
  void PutEvent(const tui::TEvent& event) override { front_.push_back(event); }
  void Show(const console::CellGrid&, tui::TPoint cursor, bool cursorVisible) override {
    ++shows_;
    cursor_ = cursor;
    cursorVisible_ = cursorVisible;
  }
  void Bell() override { ++bells_; }

  EventQueue& Push(tui::TEvent event) {
    if (event.time == 0) event.time = time_;
    queue_.push_back({event, {}});
    return *this;
  }
  // The events pushed from now on came at this time (milliseconds; 0: not known).
  EventQueue& At(std::uint64_t ms) {
    time_ = ms;
    return *this;
  }
  EventQueue& Key(std::uint16_t keyCode) { return Push(tui::KeyEvent(keyCode)); }
  // One CharEvent per byte.
  EventQueue& Text(std::string_view cp437) {
    for (char c : cp437) Push(tui::CharEvent(static_cast<std::uint8_t>(c)));
    return *this;
  }
  EventQueue& Command(std::uint16_t command) { return Push(tui::CommandEvent(command)); }
  // Button down and up.
  EventQueue& Click(tui::TPoint where) {
    Push(tui::MouseEvent(tui::evMouseDown, where));
    return Push(tui::MouseEvent(tui::evMouseUp, where, 0));
  }
  EventQueue& Wheel(tui::TPoint where, int direction) { return Push(tui::WheelEvent(where, direction)); }
  // The terminal's new size, as the terminal backend reports it.
  EventQueue& Resize(tui::TPoint size) {
    size_ = size;
    tui::TEvent e;
    e.what = tui::evScreenResized;
    e.mouse.where = size;
    return Push(e);
  }
  EventQueue& Call(std::function<void()> call) {
    queue_.push_back({tui::TEvent{}, std::move(call)});
    return *this;
  }

  bool Empty() const { return queue_.empty() && front_.empty(); }
  std::size_t Left() const { return queue_.size() + front_.size(); }
  int Bells() const { return bells_; }
  int Shows() const { return shows_; }
  tui::TPoint LastCursor() const { return cursor_; }
  bool LastCursorVisible() const { return cursorVisible_; }

 private:
  struct Entry {
    tui::TEvent event;
    std::function<void()> call;
  };
  tui::TPoint size_;
  std::uint64_t time_ = 0;
  std::deque<Entry> queue_;
  std::deque<tui::TEvent> front_;
  int bells_ = 0;
  int shows_ = 0;
  tui::TPoint cursor_;
  bool cursorVisible_ = false;
};

}  // namespace testing_support
