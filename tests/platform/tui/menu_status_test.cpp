#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/tui/tui_harness.h"

namespace tui_test {
namespace {

// Runs the program on the queued events (which must end it) and returns the commands
// that reached the program, cmQuit excepted.
std::vector<std::uint16_t> RunApp(Harness& h) {
  h.app->Run();
  return h.app->commands;
}

TEST(MenuBar, LooksClassic) {
  Harness h;
  h.events->Call([&] {
    // Titles from column 1, each with a blank either side.
    EXPECT_EQ(h.Row(0), Pad("  \xF0  Setup "));
    EXPECT_EQ(h.Cell(2, 0).attr, colors::kBarHot);
    EXPECT_EQ(h.Cell(5, 0).attr, colors::kBarHot);  // S
    EXPECT_EQ(h.Cell(6, 0).attr, colors::kBarNormal);
  });
  h.events->Key(kbAltX);
  EXPECT_TRUE(RunApp(h).empty());
}

TEST(MenuBar, F10ArrowsAndEnterSendTheCommand) {
  Harness h;
  h.events->Key(kbF10).Call([&] {
    EXPECT_EQ(h.Cell(2, 0).attr, colors::kBarSelectedHot);  // the first title is chosen
    EXPECT_EQ(h.Row(2).substr(0, 10), std::string(10, '\xB0'));  // nothing pulled down yet
  });
  h.events->Key(kbRight).Key(kbDown).Call([&] {
    // The Setup menu under its title at column 4, as wide as its longest entry
    // ("Areas to include", 16) with two blanks either side and the frame: 22.
    EXPECT_EQ(h.Row(1).substr(4, 22), "\xDA" + std::string(20, '\xC4') + "\xBF");
    EXPECT_EQ(h.Row(2).substr(4, 22), "\xB3 System" + std::string(13, ' ') + "\xB3");
    EXPECT_EQ(h.Row(5).substr(4, 22), "\xB3 Exit" + std::string(9, ' ') + "Alt-X \xB3");
    EXPECT_EQ(h.Row(4).substr(4, 3), "\xC3\xC4\xC4");
    EXPECT_EQ(h.Cell(6, 2).attr, colors::kBarSelected);
    EXPECT_EQ(h.Cell(7, 2).attr, colors::kBarSelectedHot);  // y
    // The status line shows the highlighted item's hint.
    EXPECT_EQ(h.Row(24), Pad(" Alt-X Exit \xB3 Edit the system paths"));
  });
  h.events->Key(kbDown).Key(kbEnter);
  h.events->Key(kbF10).Key(kbEnter).Key(kbEnter);  // the 0xF0 menu's About
  h.events->Key(kbF10).Key(kbLeft).Key(kbDown).Key(kbUp).Key(kbEnter);  // Up wraps to Exit
  EXPECT_EQ(RunApp(h), (std::vector<std::uint16_t>{cmAreas, cmAbout}));
}

TEST(MenuBar, AltLetterAltSpaceLettersAndEsc) {
  Harness h;
  h.events->Key(kbAltS).Text("y");  // straight to System
  h.events->Key(kbAltSpace).Call([&] { EXPECT_NE(h.Row(2).find("About"), std::string::npos); });
  h.events->Key(kbEsc).Call([&] {
    EXPECT_EQ(h.Row(2).substr(0, 10), std::string(10, '\xB0'));  // closed, the bar still chosen
    EXPECT_EQ(h.Cell(2, 0).attr, colors::kBarSelectedHot);
  });
  h.events->Key(kbEsc).Call([&] { EXPECT_EQ(h.Cell(2, 0).attr, colors::kBarHot); });
  h.events->Key(kbF10).Text("s").Text("a");  // bar letter opens, item letter chooses
  h.events->Key(kbAltS).Text("x");
  EXPECT_EQ(RunApp(h), (std::vector<std::uint16_t>{cmSystem, cmAreas}));
}

// The status line turns keys into commands before the menu sees them; a command other than
// cmMenu closes the menu and then reaches the program, F10 (cmMenu) only closes it.
TEST(MenuBar, StatusLineCommandsWhileTheMenuRuns) {
  struct Case {
    const char* what;
    std::function<void(EventQueue&)> input;  // given with the Setup menu pulled down
  };
  const Case cases[] = {
      {"Alt-X", [](EventQueue& q) { q.Key(kbAltX); }},
      {"click on Alt-X Exit", [](EventQueue& q) { q.Push(MouseEvent(evMouseDown, {3, 24})); }},
      {"F10, then Alt-X", [](EventQueue& q) { q.Key(kbF10).Key(kbAltX); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.events->Key(kbAltS).Call([&] { EXPECT_NE(h.Row(2).find("System"), std::string::npos); });
    c.input(*h.events);
    EXPECT_NO_THROW(h.app->Run());  // a lost cmQuit runs the queue dry
    EXPECT_TRUE(h.events->Empty());
  }

  Harness h;
  h.events->Key(kbF10).Key(kbF10).Call([&] {
    EXPECT_EQ(h.Cell(2, 0).attr, colors::kBarHot);  // the bar is no longer chosen
    EXPECT_FALSE(h.app->MenuBar()->IsOpen());
  });
  h.events->Key(kbAltS).Key(kbF10).Call([&] {
    EXPECT_EQ(h.Row(2).substr(0, 10), std::string(10, '\xB0'));  // pulled down menu gone
    EXPECT_EQ(h.Cell(5, 0).attr, colors::kBarHot);
  });
  h.events->Key(kbAltX);
  EXPECT_TRUE(RunApp(h).empty());
}

TEST(MenuBar, MouseOpensAndChooses) {
  Harness h;
  h.events->Click({6, 0}).Click({8, 3});            // Setup, then "Areas to include"
  h.events->Click({6, 0}).Click({40, 12});          // open, click elsewhere: closed
  h.events->Click({2, 0}).Click({5, 2});            // About
  h.events->Key(kbAltX);
  EXPECT_EQ(RunApp(h), (std::vector<std::uint16_t>{cmAreas, cmAbout}));
}

// A dialog with a field (hcField), two lists (hcAvailable, hcInclude) that record the
// commands and keys they get.
struct ListDialog {
  struct Recorder : TListBox {
    using TListBox::TListBox;
    std::vector<std::uint16_t> commands, keys;
    void HandleEvent(TEvent& event) override {
      if (event.what == evCommand && (event.message.command == cmRemove || event.message.command == cmError)) {
        commands.push_back(event.message.command);
        ClearEvent(event);
      }
      if (event.what == evKeyDown && event.keyDown.keyCode == kbIns) {
        keys.push_back(kbIns);
        ClearEvent(event);
      }
      TListBox::HandleEvent(event);
    }
  };
  std::unique_ptr<TDialog> dialog = std::make_unique<TDialog>(TRect(2, 1, 76, 21), "Areas to include");
  TInputLine* field;
  Recorder* left;
  Recorder* right;
  TView* other;
  ListDialog() {
    field = dialog->Insert(std::make_unique<TInputLine>(TRect(28, 1, 71, 2), 80));
    field->helpCtx = hcField;
    left = dialog->Insert(std::make_unique<Recorder>(TRect(3, 3, 34, 16), 1, nullptr));
    left->helpCtx = hcAvailable;
    right = dialog->Insert(std::make_unique<Recorder>(TRect(39, 3, 70, 16), 1, nullptr));
    right->helpCtx = hcInclude;
    other = dialog->Insert(std::make_unique<TInputLine>(TRect(28, 17, 40, 18), 80));
    other->helpCtx = 5000;  // in no range of the status line
  }
};

TEST(StatusLine, ItemsAndHintFollowTheFocusedControlsContext) {
  Harness h;
  ListDialog d;
  std::string common = " Alt-X Exit ";
  auto expectRow = [&](std::string items, std::string hint) {
    return [&h, items, hint] {
      std::string row = items;
      if (!hint.empty()) row += "\xB3 " + hint;
      EXPECT_EQ(h.Row(24), Pad(row));
    };
  };
  d.field->Select();
  h.events->Call(expectRow(common, "A field hint"));
  h.events->Key(kbTab).Call(expectRow(common + " Ins Add area ", "Pick an area"));
  h.events->Key(kbTab).Call(expectRow(common + " Del Remove area ", "Drop an area"));
  h.events->Call([&] {
    EXPECT_EQ(h.Cell(13, 24).attr, colors::kBarHot);  // "Del" of the third item
    EXPECT_EQ(h.Cell(16, 24).attr, colors::kBarNormal);
  });
  h.events->Key(kbTab).Call(expectRow("", ""));
  h.events->Key(kbEsc);
  h.app->ExecuteDialog(std::move(d.dialog));
}

TEST(StatusLine, KeysBecomeCommandsOnlyInTheirContext) {
  Harness h;
  ListDialog d;
  d.left->Select();
  h.events->Key(kbDel).Key(kbIns);  // left list: Del is no command here, Ins reaches the list
  h.events->Key(kbTab).Key(kbDel).Key(kbIns);  // right list: Del is cmRemove
  h.events->Click({15, 24});  // click on "Del Remove area"
  h.events->Key(kbTab).Key(kbF10).Key(kbAltX);  // context 5000: no items, keys stay keys
  h.events->Call([&] {
    EXPECT_EQ(d.left->commands, std::vector<std::uint16_t>{});
    EXPECT_EQ(d.left->keys, std::vector<std::uint16_t>{kbIns});
    EXPECT_EQ(d.right->commands, (std::vector<std::uint16_t>{cmRemove, cmRemove}));
    EXPECT_EQ(d.right->keys, std::vector<std::uint16_t>{kbIns});
  });
  h.events->Key(kbShiftTab).Key(kbShiftTab).Click({15, 24});  // left: click on "Ins Add area" sends cmError
  h.events->Call([&] { EXPECT_EQ(d.left->commands, std::vector<std::uint16_t>{cmError}); });
  h.events->Key(kbAltF3);  // standard key: cmClose closes the dialog as Cancel
  EXPECT_EQ(h.app->ExecuteDialog(std::move(d.dialog)), cmCancel);
}

TEST(StatusLine, NoDefinitionForTheContextShowsNothing) {
  TStatusLine line(TRect(0, 0, 80, 1), TStatusDef(10, 20) + TStatusItem("~F1~ Help", kbF1, 99));
  line.Update(9);
  EXPECT_EQ(line.CurrentDef(), nullptr);
  line.Update(20);
  ASSERT_NE(line.CurrentDef(), nullptr);
  TEvent e = KeyEvent(kbF1);
  line.HandleEvent(e);
  EXPECT_EQ(e.what, evCommand);
  EXPECT_EQ(e.message.command, 99);
}

TEST(Program, SeveralProgramsOneAfterAnother) {
  for (int i = 0; i < 2; ++i) {
    Harness h;
    EXPECT_EQ(TModalHost::Current(), static_cast<TModalHost*>(h.app.get()));
    h.events->Key(kbAltX);
    h.app->Run();
  }
  EXPECT_EQ(TModalHost::Current(), nullptr);
}

}  // namespace
}  // namespace tui_test
