#pragma once
// A program on a queue of events, with a menu bar and status line shaped like Setup's,
// recording every command that reaches it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/tui/tui.h"
#include "tests/support/event_queue.h"

namespace tui_test {

using namespace tui;
using testing_support::EventQueue;

inline constexpr std::uint16_t cmAbout = 1000, cmSystem = 1001, cmAreas = 1002, cmRemove = 1006;
inline constexpr std::uint16_t hcAbout = 1000, hcSystem = 1001, hcAreas = 1002, hcExit = 1003;
inline constexpr std::uint16_t hcField = 2000, hcAvailable = 3000, hcInclude = 3001;

class HintLine : public TStatusLine {
 public:
  using TStatusLine::TStatusLine;
  std::string Hint(std::uint16_t ctx) override {
    switch (ctx) {
      case hcSystem: return "Edit the system paths";
      case hcField: return "A field hint";
      case hcAvailable: return "Pick an area";
      case hcInclude: return "Drop an area";
      default: return {};
    }
  }
};

class TestApp : public TApplication {
 public:
  using TApplication::TApplication;
  std::vector<std::uint16_t> commands;

  void HandleEvent(TEvent& event) override {
    TApplication::HandleEvent(event);
    if (event.what == evCommand) {
      commands.push_back(event.message.command);
      ClearEvent(event);
    }
  }
  std::unique_ptr<TMenuBar> InitMenuBar(TRect r) override {
    r.b.y = r.a.y + 1;
    return std::make_unique<TMenuBar>(
        r, TSubMenu("~\xF0~", kbNoKey) + TMenuItem("~A~bout", cmAbout, kbNoKey, hcAbout) +
               TSubMenu("~S~etup", kbNoKey) + TMenuItem("S~y~stem", cmSystem, kbNoKey, hcSystem) +
               TMenuItem("~A~reas to include", cmAreas, kbNoKey, hcAreas) + NewLine() +
               TMenuItem("E~x~it", cmQuit, kbAltX, hcExit, "Alt-X"));
  }
  std::unique_ptr<TStatusLine> InitStatusLine(TRect r) override {
    r.a.y = r.b.y - 1;
    return std::make_unique<HintLine>(
        r, TStatusDef(0, 2051) + TStatusItem({}, kbF10, cmMenu) + TStatusItem("~Alt-X~ Exit", kbAltX, cmQuit) +
               StdStatusKeys() +
               TStatusDef(3000, 3000) + TStatusItem({}, kbF10, cmMenu) + TStatusItem("~Alt-X~ Exit", kbAltX, cmQuit) +
               TStatusItem("~Ins~ Add area", kbNoKey, cmError) + StdStatusKeys() +
               TStatusDef(3001, 3001) + TStatusItem({}, kbF10, cmMenu) + TStatusItem("~Alt-X~ Exit", kbAltX, cmQuit) +
               TStatusItem("~Del~ Remove area", kbDel, cmRemove) + StdStatusKeys());
  }
};

// Every event and check queued must have been taken by the end: a check left in the queue
// (after a dialog that closed too early, say) would otherwise never run.
struct Harness {
  explicit Harness(TPoint size = {80, 25}) {
    auto q = std::make_unique<EventQueue>(size);
    events = q.get();
    app = std::make_unique<TestApp>(std::move(q));
    app->Init();
  }
  ~Harness() { EXPECT_TRUE(events->Empty()) << events->Left() << " queued events and checks were never taken"; }
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;
  std::string Row(int y) const { return app->ScreenRow(y); }
  console::Cell Cell(int x, int y) const { return app->Screen().At(x, y); }
  // Where a dialog-relative point is on the screen (dialogs live in the desktop, row 1 down).
  static TPoint OnScreen(const TView* v, TPoint local) { return v->MakeGlobal(local); }

  EventQueue* events;
  std::unique_ptr<TestApp> app;
};

inline std::string Pad(std::string s, std::size_t width = 80) {
  s.resize(width, ' ');
  return s;
}

}  // namespace tui_test
