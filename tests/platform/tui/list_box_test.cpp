/*
 * Drives a TListBox inside a modal dialog with scripted input. Keys, clicks and checks are queued
 * on the harness first, and nothing happens until ExecuteDialog works through the queue; checks
 * are queued as calls so that they see the state between two inputs. An Esc at the end closes the
 * dialog. The tests cover scrolling, the mouse, a shrinking list, finding by typed text, and lists
 * of 65,535 entries.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/tui/tui_harness.h"

namespace tui_test {
namespace {

// A list like the Areas dialog's: 31 x 13 at (3, 3) of a dialog at (2, 1), so its first
// row is screen row 5 from column 5; the scroll bar is the column at 36.
struct ListRun {
  Harness h;
  std::vector<std::string> names;
  TCollection list;
  std::unique_ptr<TDialog> dialog = std::make_unique<TDialog>(TRect(2, 1, 76, 21), "Areas to include");
  // Both views belong to the dialog once inserted, and Run gives the dialog away. Use these
  // pointers only from queued calls.
  TScrollBar* bar;
  TListBox* box;
  explicit ListRun(int count) {
    names.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) names.push_back("AREA " + std::to_string(i));
    // Addresses are taken only when the vector is complete, since growing it could move the
    // strings.
    for (auto& n : names) list.Insert(&n);
    bar = dialog->Insert(std::make_unique<TScrollBar>(TRect(34, 3, 35, 16)));
    box = dialog->Insert(std::make_unique<TListBox>(TRect(3, 3, 34, 16), 1, bar));
    box->NewList(&list);
  }
  std::string Shown(int row) const { return h.Row(5 + row).substr(5, 31); }
  // Runs the keys, then checks focus and top after each step.
  void Expect(int focused, int top) {
    // The numbers are captured by value because the call runs later, inside Run, when the
    // arguments are gone.
    h.events->Call([this, focused, top] {
      EXPECT_EQ(box->Focused(), focused);
      EXPECT_EQ(box->TopItem(), top);
      EXPECT_EQ(bar->value, focused);
    });
  }
  void Run() {
    // Has to be queued last: anything after it would come when the dialog is already closing.
    h.events->Key(kbEsc);
    h.app->ExecuteDialog(std::move(dialog));
  }
};

TEST(ListBox, KeysMoveTheFocusAndScrollOnlyWhenItLeavesTheRows) {
  ListRun r(100);
  for (int i = 0; i < 12; ++i) r.h.events->Key(kbDown);
  r.Expect(12, 0);  // the last visible row
  r.h.events->Key(kbDown);
  // Thirteen rows show, so focus 13 needs top 13 - 12 = 1.
  r.Expect(13, 1);
  r.h.events->Key(kbUp);
  // Item 12 is still within rows 1 to 13, so the top stays.
  r.Expect(12, 1);
  r.h.events->Key(kbPgDn);
  // A page is 13 items: 12 + 13 = 25, and the top follows to 25 - 12.
  r.Expect(25, 13);
  r.h.events->Key(kbEnd);
  r.Expect(99, 87);
  r.h.events->Key(kbDown);
  r.Expect(99, 87);
  r.h.events->Key(kbPgUp);
  // 99 - 13 = 86 lies above the old top 87, so it becomes the first row.
  r.Expect(86, 86);
  r.h.events->Key(kbHome);
  r.Expect(0, 0);
  r.h.events->Key(kbUp);
  r.Expect(0, 0);
  r.Run();
}

TEST(ListBox, DrawsTheVisibleRowsWithTheFocusedOneHighlighted) {
  ListRun r(100);
  r.h.events->Key(kbPgDn).Key(kbDown).Call([&] {
    // focused 14, top 2: row 12 shows AREA 14
    EXPECT_EQ(r.Shown(0), Pad(" AREA 2", 31));
    EXPECT_EQ(r.Shown(12), Pad(" AREA 14", 31));
    EXPECT_EQ(r.h.Cell(6, 5 + 12).attr, colors::kListFocused);
    EXPECT_EQ(r.h.Cell(6, 5 + 11).attr, colors::kListNormal);
    EXPECT_EQ(r.h.Cell(36, 5).ch, 0x1E);  // scroll bar arrows
    EXPECT_EQ(r.h.Cell(36, 17).ch, 0x1F);
  });
  r.Run();
}

TEST(ListBox, MouseClickWheelAndScrollBar) {
  ListRun r(100);
  r.h.events->Click({10, 5 + 4});
  r.Expect(4, 0);
  r.h.events->Wheel({10, 8}, mwDown).Wheel({10, 8}, mwDown).Wheel({10, 8}, mwDown).Wheel({10, 8}, mwDown);
  // Each wheel step moves the focus by 3: 4 + 4 * 3 = 16, and the top is 16 - 12.
  r.Expect(16, 4);
  r.h.events->Wheel({36, 8}, mwUp);  // on the scroll bar
  r.Expect(13, 4);
  r.h.events->Click({36, 17});  // down arrow
  r.Expect(14, 4);
  r.h.events->Click({36, 5});  // up arrow
  r.Expect(13, 4);
  r.h.events->Click({36, 16});  // page area below the thumb
  // A page on the scroll bar is 12 items, one less than PgDn moves: 13 + 12 = 25.
  r.Expect(25, 13);
  r.h.events->Click({10, 5 + 12 + 3});  // below the list: nothing
  r.Expect(25, 13);
  r.Run();
}

TEST(ListBox, ShrinkingTheRangeKeepsTheFocusOnTheLastRowAndTheRowsFilled) {
  ListRun r(20);
  r.h.events->Key(kbEnd);
  r.Expect(19, 7);
  r.h.events->Call([&] {
    r.list.AtRemove(19);
    r.box->SetRange(r.list.Count());
  });
  // The focused item 19 is gone, so the focus falls back to 18 and the top to 18 - 12 = 6, which
  // leaves no blank row at the bottom.
  r.Expect(18, 6);
  r.h.events->Call([&] {
    r.list.RemoveAll();
    r.box->SetRange(0);
  });
  // An empty list reports focus 0, not -1, and the keys that follow leave it there.
  r.Expect(0, 0);
  r.h.events->Key(kbDown).Key(kbEnd);
  r.Expect(0, 0);
  r.h.events->Call([&] { EXPECT_EQ(r.Shown(0), Pad(" <empty>", 31)); });
  r.Run();
}

// Typing finds the first entry, in the list's order, that starts with the typed text.
struct FindCase {
  const char* what;
  std::function<void(EventQueue&)> input;
  int focused;
  // What the list box still remembers, in the case it was typed; a character that no entry
  // continues is not kept.
  std::string findText;
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.what; }

class TypingFinds : public testing::TestWithParam<FindCase> {};

TEST_P(TypingFinds, TheFirstEntryThatStartsWithTheText) {
  const FindCase& c = GetParam();
  // In CP437: \x90 is É, \x82 é, \x9A Ü, \x81 ü.
  std::vector<std::string> names = {"Games", "utilities", "Gamma", "\x90lan", "\x82lite", "GAMES 2",
                                    "Zeta", "game over", "\x9Anix", "2nd Reality"};
  Harness h;
  TCollection list;
  for (auto& n : names) list.Insert(&n);
  auto d = std::make_unique<TDialog>(TRect(2, 1, 76, 21), "Areas");
  // Without a scroll bar, to show that finding does not depend on one.
  auto* box = d->Insert(std::make_unique<TListBox>(TRect(3, 3, 34, 16), 1, nullptr));
  box->NewList(&list);
  c.input(*h.events);
  h.events->Call([&] {
    EXPECT_EQ(box->Focused(), c.focused);
    EXPECT_EQ(box->FindText(), c.findText);
  });
  h.events->Key(kbEsc);
  h.app->ExecuteDialog(std::move(d));
}

// The pause that starts a new search is 1000 ms since the last letter. In the first timed row "a"
// comes after 999 ms and continues, while "z" comes after 1000 ms and finds Zeta. In the second,
// "z" after 999 ms would make "gz", which no entry starts with, so it is dropped and "g" remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypingFinds,
    testing::Values(
        FindCase{"a letter, either case", [](EventQueue& q) { q.Text("gA"); }, 0, "gA"},
        FindCase{"more letters go further", [](EventQueue& q) { q.Text("GAMM"); }, 2, "GAMM"},
        FindCase{"a blank continues a name", [](EventQueue& q) { q.Text("game "); }, 7, "game "},
        FindCase{"a digit", [](EventQueue& q) { q.Text("2"); }, 9, "2"},
        FindCase{"an accented letter finds its capital", [](EventQueue& q) { q.Text("\x81"); }, 8, "\x81"},
        FindCase{"and its own case", [](EventQueue& q) { q.Text("\x82li"); }, 4, "\x82li"},
        FindCase{"a letter no entry continues is dropped", [](EventQueue& q) { q.Text("gamx"); }, 0, "gam"},
        FindCase{"nothing starts so: the focus stays", [](EventQueue& q) { q.Key(kbDown).Text("q"); }, 1, ""},
        FindCase{"Backspace shortens and finds again", [](EventQueue& q) { q.Text("gamm").Key(kbBack); }, 0, "gam"},
        FindCase{"a pause starts afresh",
                 [](EventQueue& q) { q.At(1000).Text("g").At(1999).Text("a").At(2999).Text("z"); }, 6, "z"},
        FindCase{"without the pause it goes on",
                 [](EventQueue& q) { q.At(1000).Text("g").At(1999).Text("z"); }, 0, "g"},
        FindCase{"a cursor key starts afresh", [](EventQueue& q) { q.Text("ga").Key(kbDown).Text("g"); }, 0, "g"},
        FindCase{"a blank alone selects, typing nothing", [](EventQueue& q) { q.Key(kbDown).Text(" "); }, 1, ""},
        FindCase{"Alt+letter types nothing", [](EventQueue& q) { q.Key(kbAltZ); }, 0, ""}));

// 65,535 entries, the one sought at the end: each key is one pass over the entries.
TEST(ListBox, TypingFindsAmongSixtyFiveThousandEntries) {
  Harness h;
  std::vector<std::string> names(65535);
  TCollection list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    names[i] = "Area " + std::to_string(i);
    list.Insert(&names[i]);
  }
  names.back() = "Zulu";
  auto d = std::make_unique<TDialog>(TRect(2, 1, 76, 21), "Big");
  auto* box = d->Insert(std::make_unique<TListBox>(TRect(3, 3, 34, 16), 1, nullptr));
  box->NewList(&list);
  h.events->Text("zu").Call([&] {
    EXPECT_EQ(box->Focused(), 65534);
    EXPECT_EQ(box->TopItem(), 65534 - 12);
  });
  // The x is dropped, two Backspaces clear "zu", and the new text finds Area 6553 ahead of Area
  // 65530 because the first match in list order wins.
  h.events->Text("x").Key(kbBack).Key(kbBack).Text("area 6553").Call([&] { EXPECT_EQ(box->Focused(), 6553); });
  h.events->Key(kbEsc);
  h.app->ExecuteDialog(std::move(d));
}

TEST(ListBox, SixtyFiveThousandEntriesDrawOnlyWhatShows) {
  // Counts the requests for item text, which shows how many rows a redraw touches.
  struct Counting : TListBox {
    using TListBox::TListBox;
    int asked = 0;
    std::string GetText(int item, int maxLen) override {
      ++asked;
      return TListBox::GetText(item, maxLen);
    }
  };
  Harness h;
  std::vector<std::string> names(65535);
  TCollection list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    names[i] = "N" + std::to_string(i);
    list.Insert(&names[i]);
  }
  auto d = std::make_unique<TDialog>(TRect(2, 1, 76, 21), "Big");
  auto* bar = d->Insert(std::make_unique<TScrollBar>(TRect(34, 3, 35, 16)));
  auto* box = d->Insert(std::make_unique<Counting>(TRect(3, 3, 34, 16), 1, bar));
  box->NewList(&list);
  h.events->Key(kbEnd).Call([&] {
    EXPECT_EQ(box->Focused(), 65534);
    EXPECT_EQ(h.Row(17).substr(5, 8), " N65534 ");
    EXPECT_EQ(h.Cell(36, 16).ch, 0xFE);  // thumb at the bottom of the track
    // Cleared after the redraw for End, so that the next check counts the one for Up alone.
    box->asked = 0;
  });
  h.events->Key(kbUp).Call([&] { EXPECT_EQ(box->asked, 13); });  // one redraw, 13 rows
  h.events->Key(kbEsc);
  h.app->ExecuteDialog(std::move(d));
}

}  // namespace
}  // namespace tui_test
