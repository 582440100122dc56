#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/tui/tui_harness.h"

namespace tui_test {
namespace {

// A dialog at (2, 1, 76, 21) on the desktop, so its (0, 0) is screen (2, 2).
std::unique_ptr<TDialog> NewDialog(const char* title = "System") {
  return std::make_unique<TDialog>(TRect(2, 1, 76, 21), title);
}

TEST(Focus, LastInsertedSelectableHasItAndTabWalksInsertionOrder) {
  Harness h;
  auto d = NewDialog();
  auto* a = d->Insert(std::make_unique<TInputLine>(TRect(28, 2, 71, 3), 80));
  auto* la = d->Insert(std::make_unique<TLabel>(TRect(9, 2, 27, 3), "First", a));
  auto* b = d->Insert(std::make_unique<TInputLine>(TRect(28, 3, 71, 4), 80));
  auto* ok = d->Insert(std::make_unique<TButton>(TRect(48, 17, 58, 19), "O~K~", cmOK, bfDefault));
  auto* cancel = d->Insert(std::make_unique<TButton>(TRect(61, 17, 71, 19), "Cancel", cmCancel, bfNormal));
  EXPECT_EQ(d->Current(), cancel);

  std::vector<TView*> seen;
  TDialog* raw = d.get();
  auto note = [&] { seen.push_back(raw->Current()); };
  h.events->Key(kbTab).Call(note).Key(kbTab).Call(note).Key(kbTab).Call(note).Key(kbTab).Call(note);
  h.events->Key(kbShiftTab).Call(note).Key(kbShiftTab).Call(note);
  // A click on the label focuses its line; a click on a line focuses it.
  // The dialog's (0, 0) is screen (2, 2): the label at (9, 2), the second line at (28, 3).
  (void)la;
  h.events->Click({14, 4}).Call(note).Click({35, 5}).Call(note);
  h.events->Key(kbEsc);
  EXPECT_EQ(h.app->ExecuteDialog(std::move(d)), cmCancel);
  EXPECT_EQ(seen, (std::vector<TView*>{a, b, ok, cancel, ok, b, a, b}));
}

TEST(Focus, LabelLightsUpWithItsControlAndKeepsALeadingColumn) {
  Harness h;
  auto d = NewDialog();
  auto* a = d->Insert(std::make_unique<TInputLine>(TRect(28, 2, 71, 3), 80));
  auto* la = d->Insert(std::make_unique<TLabel>(TRect(9, 2, 27, 3), "Allfiles FileName", a));
  auto* b = d->Insert(std::make_unique<TInputLine>(TRect(28, 3, 71, 4), 80));
  d->Insert(std::make_unique<TLabel>(TRect(9, 3, 27, 4), "Newfiles FileName", b));
  a->Select();
  (void)la;
  TPoint at{11, 4};
  h.events->Call([&] {
    EXPECT_EQ(h.Row(at.y).substr(static_cast<std::size_t>(at.x), 19), " Allfiles FileName ");
    EXPECT_EQ(h.Cell(at.x + 1, at.y).attr, colors::kLabelFocused);
    EXPECT_EQ(h.Cell(at.x + 1, at.y + 1).attr, colors::kDialog);
  });
  h.events->Key(kbEsc);
  h.app->ExecuteDialog(std::move(d));
}

struct LineRun {
  Harness h;
  TInputLine* line = nullptr;
  std::unique_ptr<TDialog> dialog;
  explicit LineRun(int maxLen = 80, int width = 43) {
    dialog = NewDialog();
    line = dialog->Insert(std::make_unique<TInputLine>(TRect(28, 2, 28 + width, 3), maxLen));
  }
  // The visible row of the line on screen.
  std::string Shown() const {
    TPoint at = line->MakeGlobal({0, 0});
    return h.Row(at.y).substr(static_cast<std::size_t>(at.x), static_cast<std::size_t>(line->size.x));
  }
  std::uint16_t Run() {
    h.events->Command(cmOK);
    return h.app->ExecuteDialog(std::move(dialog));
  }
};

TEST(InputLine, TypingPastTheVisibleWidthScrollsAndShowsArrows) {
  LineRun r;  // 43 columns: 41 characters visible between the arrow columns
  std::string text;
  for (int i = 0; i < 50; ++i) text += static_cast<char>('A' + i % 26);
  r.h.events->Text(text).Call([&] {
    EXPECT_EQ(r.line->Text(), text);
    EXPECT_EQ(r.line->CurPos(), 50);
    EXPECT_EQ(r.line->FirstPos(), 50 - 41);
    std::string expected = "\x11" + text.substr(9, 41) + " ";
    EXPECT_EQ(r.Shown(), expected);
    EXPECT_EQ(r.h.events->LastCursor(), r.line->MakeGlobal({42, 0}));
  });
  r.h.events->Key(kbHome).Call([&] {
    EXPECT_EQ(r.line->FirstPos(), 0);
    EXPECT_EQ(r.Shown(), " " + text.substr(0, 41) + "\x10");
    EXPECT_EQ(r.h.events->LastCursor(), r.line->MakeGlobal({1, 0}));
  });
  r.Run();
}

TEST(InputLine, MaximumLengthRefusesTheNextCharacter) {
  LineRun r;
  r.h.events->Text(std::string(81, 'x')).Call([&] { EXPECT_EQ(r.line->Text(), std::string(80, 'x')); });
  r.Run();
}

TEST(InputLine, EditingKeys) {
  LineRun r;
  auto expect = [&](const char* text, int cur) {
    return [&r, text, cur] {
      EXPECT_EQ(r.line->Text(), text);
      EXPECT_EQ(r.line->CurPos(), cur);
    };
  };
  r.h.events->Text("abcdef").Key(kbBack).Call(expect("abcde", 5));
  r.h.events->Key(kbHome).Key(kbDel).Call(expect("bcde", 0));
  r.h.events->Key(kbRight).Key(kbRight).Text("X").Call(expect("bcXde", 3));
  r.h.events->Key(kbLeft).Key(kbBack).Call(expect("bXde", 1));
  r.h.events->Key(kbEnd).Text("!").Call(expect("bXde!", 5));
  r.h.events->Key(kbHome).Key(kbBack).Key(kbLeft).Call(expect("bXde!", 0));
  r.Run();
}

TEST(InputLine, FocusSelectsAllAndTypingReplacesIt) {
  LineRun r;
  auto* other = r.dialog->Insert(std::make_unique<TInputLine>(TRect(28, 3, 71, 4), 80));
  r.line->SetText("old text");
  other->Select();
  r.h.events->Key(kbShiftTab).Text("new").Call([&] { EXPECT_EQ(r.line->Text(), "new"); });
  r.h.events->Key(kbTab).Key(kbShiftTab).Key(kbRight).Text("!").Call([&] { EXPECT_EQ(r.line->Text(), "new!"); });
  r.Run();
}

TEST(InputLine, DataIsALengthByteAndZeroFilledCharacters) {
  LineRun r;
  std::uint8_t rec[81];
  std::memset(rec, 0xAA, sizeof rec);  // bytes behind the text that are not zero
  rec[0] = 3;
  std::memcpy(rec + 1, "ABC", 3);
  r.h.events->Key(kbEnd).Text("D");
  r.h.events->Command(cmOK);
  EXPECT_EQ(r.dialog->DataSize(), 81u);
  EXPECT_EQ(r.h.app->ExecuteDialog(std::move(r.dialog), rec), cmOK);
  EXPECT_EQ(rec[0], 4);
  EXPECT_EQ(std::memcmp(rec + 1, "ABCD", 4), 0);
  for (int i = 5; i < 81; ++i) ASSERT_EQ(rec[i], 0) << "byte " << i;
}

TEST(InputLine, LengthByteAboveTheFieldShowsTheFirstCharacters) {
  LineRun r;
  std::uint8_t rec[81];
  std::memset(rec + 1, 'n', 80);
  rec[0] = 200;
  r.line->SetData(rec);
  EXPECT_EQ(r.line->Text(), std::string(80, 'n'));
}

TEST(InputLine, CancelLeavesTheRecordAlone) {
  LineRun r;
  std::uint8_t rec[81] = {2, 'h', 'i'};
  rec[50] = 7;
  r.h.events->Text("changed").Key(kbEsc);
  EXPECT_EQ(r.h.app->ExecuteDialog(std::move(r.dialog), rec), cmCancel);
  EXPECT_EQ(rec[0], 2);
  EXPECT_EQ(rec[50], 7);
}

// The day-count field: a dialog with a name line, a 3-character range-checked line with a
// number transfer, and OK as the default button.
struct RangeRun {
  Harness h;
  std::unique_ptr<TDialog> dialog = NewDialog();
  TDialog* raw = dialog.get();  // still there while the dialog runs
  TInputLine* name;
  TInputLine* days;
  RangeRun(std::int32_t lo = 0, std::int32_t hi = 255) {
    name = dialog->Insert(std::make_unique<TInputLine>(TRect(28, 2, 71, 3), 80));
    auto v = std::make_unique<TRangeValidator>(lo, hi);
    v->options |= voTransfer;
    days = dialog->Insert(std::make_unique<TInputLine>(TRect(28, 4, 33, 5), 3, std::move(v)));
    dialog->Insert(std::make_unique<TButton>(TRect(48, 17, 58, 19), "O~K~", cmOK, bfDefault));
    dialog->Insert(std::make_unique<TButton>(TRect(61, 17, 71, 19), "Cancel", cmCancel, bfNormal));
    name->Select();
  }
};

#pragma pack(push, 1)
struct Rec {
  std::uint8_t name[81] = {};
  std::int32_t days = 0;
};
#pragma pack(pop)

bool ScreenHas(const Harness& h, const std::string& text) {
  for (int y = 0; y < h.app->Screen().Height(); ++y) {
    if (h.Row(y).find(text) != std::string::npos) return true;
  }
  return false;
}

struct RangeCase {
  const char* typed;
  const char* shown;  // what the field holds after typing
  bool accepted;
  std::int32_t value;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

class RangeValidatorCases : public testing::TestWithParam<RangeCase> {};

TEST_P(RangeValidatorCases, OkValidatesTheDayCount) {
  const RangeCase& c = GetParam();
  RangeRun r;
  Rec rec;
  rec.days = 14;
  bool sawError = false;
  r.h.events->Key(kbTab).Text(c.typed).Call([&] { EXPECT_EQ(r.days->Text(), c.shown); });
  r.h.events->Key(kbEnter);
  if (!c.accepted) {
    r.h.events->Call([&] {
      sawError = ScreenHas(r.h, "Value not in the range 0 to 255") && ScreenHas(r.h, " Error ");
    });
    r.h.events->Key(kbEnter);  // the error box's OK
    r.h.events->Call([&] {
      EXPECT_FALSE(ScreenHas(r.h, "Value not in the range"));
      EXPECT_EQ(r.raw->Current(), r.days);  // the focus went to the field
    });
    r.h.events->Key(kbEsc);
  }
  std::uint16_t end = r.h.app->ExecuteDialog(std::move(r.dialog), &rec);
  if (c.accepted) {
    EXPECT_EQ(end, cmOK);
    EXPECT_EQ(std::int32_t{rec.days}, c.value);  // a copy: the packed field is unaligned
  } else {
    EXPECT_TRUE(sawError);
    EXPECT_EQ(end, cmCancel);
    EXPECT_EQ(std::int32_t{rec.days}, 14);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RangeValidatorCases,
    testing::Values(RangeCase{"255", "255", true, 255}, RangeCase{"007", "007", true, 7},
                    RangeCase{"0", "0", true, 0}, RangeCase{"+9", "+9", true, 9},
                    RangeCase{"256", "256", false, 0}, RangeCase{"999", "999", false, 0},
                    RangeCase{"+", "+", false, 0},
                    // letters and '-' cannot be typed; a fourth character neither
                    RangeCase{"a1b-2", "12", true, 12}, RangeCase{"1234", "123", true, 123}));

TEST(RangeValidator, EmptyFieldIsRefused) {
  RangeRun r;
  Rec rec;
  rec.days = 5;
  bool sawError = false;
  r.h.events->Key(kbTab).Key(kbDel).Call([&] { EXPECT_EQ(r.days->Text(), ""); });
  r.h.events->Key(kbEnter).Call([&] { sawError = ScreenHas(r.h, "Value not in the range 0 to 255"); });
  r.h.events->Key(kbEnter).Key(kbEsc);
  EXPECT_EQ(r.h.app->ExecuteDialog(std::move(r.dialog), &rec), cmCancel);
  EXPECT_TRUE(sawError);
}

TEST(RangeValidator, TransfersANumberAndShowsItAsDecimal) {
  RangeRun r;
  Rec rec;
  rec.days = 42;
  EXPECT_EQ(r.dialog->DataSize(), sizeof(Rec));
  r.dialog->SetData(&rec);
  EXPECT_EQ(r.days->Text(), "42");
  TRangeValidator neg(-5, 5);
  std::string t = "-3";
  EXPECT_TRUE(neg.IsValidInput(t, false));
  EXPECT_TRUE(neg.IsValid(t));
  std::string plusOnly = "-3";
  TRangeValidator pos(0, 9);
  EXPECT_FALSE(pos.IsValidInput(plusOnly, false));
}

struct BoxCase {
  std::uint16_t options;
  const char* title;
  const char* buttons;  // the button row inside the box, trimmed
  std::vector<std::uint16_t> keys;
  std::uint16_t result;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << std::hex << "options 0x" << c.options; }

class MessageBoxCases : public testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxCases, TitleButtonsAndAnswer) {
  const BoxCase& c = GetParam();
  Harness h;
  // 40 x 9, centred on the 80 x 23 desktop: screen columns 20..59, rows 8..16.
  h.events->Call([&] {
    EXPECT_NE(h.Row(8).find(std::string(" ") + c.title + " "), std::string::npos) << h.Row(8);
    std::string row = h.Row(8 + 6).substr(21, 38);
    EXPECT_NE(row.find(c.buttons), std::string::npos) << row;
  });
  for (std::uint16_t k : c.keys) h.events->Key(k);
  EXPECT_EQ(MessageBox("\r\x03Save changes?", c.options), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBoxCases,
    testing::Values(BoxCase{mfConfirmation | mfYesButton | mfNoButton, "Confirm", "Yes ", {kbEnter}, cmYes},
                    BoxCase{0x0303, "Confirm", "No ", {kbTab, kbEnter}, cmNo},
                    BoxCase{0x0303, "Confirm", "Yes", {0x316E /* n */}, cmNo},
                    BoxCase{0x0303, "Confirm", "Yes", {kbEsc}, cmCancel},
                    BoxCase{0x0402, "Information", "OK", {kbEnter}, cmOK},
                    BoxCase{mfError | mfOKButton | mfCancelButton, "Error", "Cancel", {kbTab, kbEnter}, cmCancel},
                    BoxCase{mfWarning | mfOKButton, "Warning", "OK", {kbAltF3}, cmCancel}));

TEST(MessageBoxText, LinesSplitAtCrAndCentredWithCtrlC) {
  Harness h;
  h.events->Call([&] {
    // Static text at (3, 2)..(38, 6) of the box: 35 columns from screen column 23.
    EXPECT_EQ(h.Row(10).substr(23, 35), std::string(35, ' '));  // the empty first line
    std::string centred = std::string(11, ' ') + "Save changes?" + std::string(11, ' ');
    EXPECT_EQ(h.Row(11).substr(23, 35), centred);
    EXPECT_EQ(h.Row(12).substr(23, 8), "Left    ");
  });
  h.events->Key(kbEnter);
  MessageBox("\r\x03Save changes?\rLeft", mfInformation | mfOKButton);
}

TEST(Dialog, ClassicLook) {
  Harness h;
  auto d = NewDialog("System");
  d->Insert(std::make_unique<TButton>(TRect(48, 17, 58, 19), "O~K~", cmOK, bfDefault));
  h.events->Call([&] {
    EXPECT_EQ(h.Cell(0, 1).ch, 0xB0);  // desktop pattern
    EXPECT_EQ(h.Cell(0, 1).attr, colors::kDesktop);
    std::string top = h.Row(2);
    EXPECT_EQ(static_cast<std::uint8_t>(top[2]), 0xC9);
    EXPECT_EQ(top.substr(4, 3), "[\xFE]");
    EXPECT_EQ(top.substr(35, 8), " System ");  // centred in 74 columns: (74 - 8) / 2 = 33
    EXPECT_EQ(h.Cell(5, 3).attr, colors::kDialog);
    // Shadow: two columns right of the dialog and the row below, from one row down.
    EXPECT_EQ(h.Cell(76, 3).attr, colors::kShadow);
    EXPECT_EQ(h.Cell(77, 21).attr, colors::kShadow);
    EXPECT_EQ(h.Cell(4, 22).attr, colors::kShadow);
    EXPECT_EQ(h.Cell(76, 2).attr, colors::kDesktop);
    // The focused OK button: green face of 9 columns, text centred, shadow to the right.
    EXPECT_EQ(h.Row(19).substr(50, 10), "   OK    \xDC");
    EXPECT_EQ(h.Cell(54, 19).attr, colors::kButtonHot);
    EXPECT_EQ(h.Cell(53, 19).attr, colors::kButtonFocused);
    EXPECT_EQ(h.Cell(50, 19).attr, colors::kButtonFocused);
  });
  h.events->Key(kbEnter);
  EXPECT_EQ(h.app->ExecuteDialog(std::move(d)), cmOK);
}

// The colour of a button's face (its first column) on the screen.
std::uint8_t FaceColour(const Harness& h, const TButton* b) {
  const TPoint at = b->MakeGlobal({0, 0});
  return h.Cell(at.x, at.y).attr;
}

// What Enter presses is what looks like it: the focused button, else the default one.
TEST(Dialog, TheDefaultLookFollowsTheFocus) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> keys;  // from the field, which has the focus at the start
    std::uint8_t ok, cancel;          // the faces then
    std::uint16_t enter;              // what Enter then ends the dialog with
  };
  const Case cases[] = {
      {"the field", {}, colors::kButtonDefault, colors::kButtonNormal, cmOK},
      {"OK", {kbTab}, colors::kButtonFocused, colors::kButtonNormal, cmOK},
      {"Cancel", {kbTab, kbTab}, colors::kButtonNormal, colors::kButtonFocused, cmCancel},
      {"back to the field", {kbTab, kbTab, kbTab}, colors::kButtonDefault, colors::kButtonNormal, cmOK},
      {"Cancel, backwards", {kbShiftTab}, colors::kButtonNormal, colors::kButtonFocused, cmCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    auto d = NewDialog();
    auto* field = d->Insert(std::make_unique<TInputLine>(TRect(28, 2, 71, 3), 80));
    auto* ok = d->Insert(std::make_unique<TButton>(TRect(48, 17, 58, 19), "O~K~", cmOK, bfDefault));
    auto* cancel = d->Insert(std::make_unique<TButton>(TRect(61, 17, 71, 19), "Cancel", cmCancel, bfNormal));
    field->Select();
    for (std::uint16_t k : c.keys) h.events->Key(k);
    h.events->Call([&] {
      EXPECT_EQ(FaceColour(h, ok), c.ok);
      EXPECT_EQ(FaceColour(h, cancel), c.cancel);
      EXPECT_EQ(ok->IsDefault(), c.enter == cmOK);
    });
    h.events->Key(kbEnter);
    EXPECT_EQ(h.app->ExecuteDialog(std::move(d)), c.enter);
  }
}

// The Areas dialog opens on None, the last button inserted: OK does not look like the
// default then, and comes back to it when a list takes the focus.
TEST(Dialog, OpeningOnAnotherButtonTakesTheDefaultLookFromOk) {
  Harness h;
  auto d = NewDialog("Areas to include");
  auto* list = d->Insert(std::make_unique<TListBox>(TRect(3, 3, 34, 16), 1, nullptr));
  auto* ok = d->Insert(std::make_unique<TButton>(TRect(25, 17, 35, 19), "O~K~", cmOK, bfDefault));
  auto* none = d->Insert(std::make_unique<TButton>(TRect(61, 17, 71, 19), "~N~one", 1004, bfNormal));
  TDialog* raw = d.get();
  h.events->Call([&] {
    EXPECT_EQ(FaceColour(h, none), colors::kButtonFocused);
    EXPECT_EQ(FaceColour(h, ok), colors::kButtonNormal);
  });
  h.events->Key(kbTab).Call([&] {
    EXPECT_EQ(raw->Current(), list);
    EXPECT_EQ(FaceColour(h, ok), colors::kButtonDefault);
    EXPECT_EQ(FaceColour(h, none), colors::kButtonNormal);
  });
  h.events->Key(kbEnter);
  EXPECT_EQ(h.app->ExecuteDialog(std::move(d)), cmOK);
}

TEST(Dialog, CloseBoxAndMouseButtons) {
  Harness h;
  auto d = NewDialog();
  d->Insert(std::make_unique<TButton>(TRect(48, 17, 58, 19), "O~K~", cmOK, bfDefault));
  h.events->Click({5, 2});  // the close box
  EXPECT_EQ(h.app->ExecuteDialog(std::move(d)), cmCancel);

  struct Recording : TDialog {
    using TDialog::TDialog;
    std::vector<std::uint16_t> seen;
    void HandleEvent(TEvent& event) override {
      TDialog::HandleEvent(event);
      if (event.what == evCommand) {
        seen.push_back(event.message.command);
        ClearEvent(event);
      }
    }
  };
  auto d2 = std::make_unique<Recording>(TRect(2, 1, 76, 21), "Areas");
  Recording* rec = d2.get();
  d2->Insert(std::make_unique<TButton>(TRect(2, 17, 12, 19), "~A~ll", 1003, bfNormal));
  d2->Insert(std::make_unique<TButton>(TRect(25, 17, 35, 19), "O~K~", cmOK, bfDefault));
  d2->Insert(std::make_unique<TButton>(TRect(61, 17, 71, 19), "~N~one", 1004, bfNormal));
  // A click on None's face, Alt-A, the letter n alone (no control takes letters here),
  // Space on the focused None, a click on the shadow column (nothing).
  h.events->Click({2 + 62, 2 + 17}).Key(kbAltA).Text("n").Text(" ").Click({2 + 70, 2 + 17});
  h.events->Call([&] { EXPECT_EQ(rec->seen, (std::vector<std::uint16_t>{1004, 1003, 1004, 1004})); });
  h.events->Key(kbEnter);  // focused None takes Enter itself
  h.events->Key(kbShiftTab).Key(kbShiftTab).Key(kbEnter);  // All focused, pressed
  h.events->Key(kbTab).Key(kbEnter);
  EXPECT_EQ(h.app->ExecuteDialog(std::move(d2)), cmOK);
}

TEST(Dialog, DraggingTheTitleMovesIt) {
  Harness h;
  auto d = NewDialog();
  TDialog* raw = d.get();
  TEvent down = MouseEvent(evMouseDown, {20, 2});
  TEvent move = MouseEvent(evMouseMove, {23, 4});
  TEvent far = MouseEvent(evMouseMove, {60, 20});
  TEvent up = MouseEvent(evMouseUp, {23, 4}, 0);
  h.events->Push(move).Push(down).Push(move).Call([&] { EXPECT_EQ(raw->origin, (TPoint{5, 3})); });
  // Kept inside the desktop: 80 - 74 = 6 columns and 23 - 20 = 3 rows of room.
  h.events->Push(far).Call([&] { EXPECT_EQ(raw->origin, (TPoint{6, 3})); }).Push(up).Key(kbEsc);
  h.app->ExecuteDialog(std::move(d));
}

// A box on the screen is told by the corners of its active frame.
// The right corner counts only where the screen is wide enough to show it.
bool FrameAt(const Harness& h, TPoint topLeft, int width) {
  const int right = topLeft.x + width - 1;
  return h.Cell(topLeft.x, topLeft.y).ch == 0xC9 &&
         (right >= h.app->Screen().Width() || h.Cell(right, topLeft.y).ch == 0xBB);
}

struct ResizeCase {
  TPoint screen;  // the new size of the terminal
  TPoint corner;  // where the box's top-left corner must be on the screen
};

void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.screen.x << "x" << c.screen.y; }

class MessageBoxAfterResize : public testing::TestWithParam<ResizeCase> {};

// The box is 40 x 9, centred in the desktop between the menu bar and the status line.
TEST_P(MessageBoxAfterResize, IsCentredAnew) {
  const ResizeCase& c = GetParam();
  Harness h;
  h.events->Call([&] { ASSERT_TRUE(FrameAt(h, {20, 8}, 40)); }).Resize(c.screen).Call([&] {
    EXPECT_TRUE(FrameAt(h, c.corner, 40)) << h.Row(c.corner.y);
    EXPECT_NE(h.Row(c.corner.y).find(" Confirm "), std::string::npos) << h.Row(c.corner.y);
  });
  h.events->Key(kbEnter);
  EXPECT_EQ(MessageBox("\r\x03Save changes?", mfConfirmation | mfYesButton | mfNoButton), cmYes);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MessageBoxAfterResize,
                         testing::Values(ResizeCase{{100, 30}, {30, 1 + 9}},  // (100-40)/2, (28-9)/2
                                         ResizeCase{{60, 20}, {10, 1 + 4}},   // (60-40)/2, (18-9)/2
                                         ResizeCase{{40, 11}, {0, 1}}));      // exactly its size

class DialogAfterResize : public testing::TestWithParam<ResizeCase> {};

// The 74 x 20 dialog starts at (2, 1) of the desktop: screen (2, 2).
TEST_P(DialogAfterResize, IsMovedJustEnoughToStayOnTheScreen) {
  const ResizeCase& c = GetParam();
  Harness h;
  h.events->Call([&] { ASSERT_TRUE(FrameAt(h, {2, 2}, 74)); }).Resize(c.screen).Call([&] {
    EXPECT_TRUE(FrameAt(h, c.corner, 74)) << h.Row(c.corner.y);
  });
  h.events->Key(kbEsc);
  h.app->ExecuteDialog(NewDialog());
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, DialogAfterResize,
    testing::Values(ResizeCase{{78, 24}, {2, 2}},     // room for it where it is
                    ResizeCase{{76, 22}, {2, 1}},     // up one row: the desktop is 20 rows
                    ResizeCase{{75, 25}, {1, 2}},     // left one column
                    ResizeCase{{74, 22}, {0, 1}},     // exactly its size
                    ResizeCase{{60, 20}, {0, 1}}));   // too small: its top-left part shows

// Pushed aside by a small screen, the dialog goes back to its own place when the screen
// grows again; a place the user drags it to becomes its own.
TEST(Dialog, GoesBackToItsPlaceWhenTheScreenGrowsAgain) {
  Harness h;
  auto d = NewDialog();
  TDialog* raw = d.get();
  h.events->Resize({60, 20}).Call([&] { EXPECT_TRUE(FrameAt(h, {0, 1}, 74)); });
  h.events->Resize({76, 22}).Call([&] { EXPECT_TRUE(FrameAt(h, {2, 1}, 74)) << h.Row(1); });
  h.events->Resize({80, 25}).Call([&] { EXPECT_TRUE(FrameAt(h, {2, 2}, 74)) << h.Row(2); });
  h.events->Resize({100, 30}).Call([&] { EXPECT_TRUE(FrameAt(h, {2, 2}, 74)) << h.Row(2); });
  // Dragged by its title from screen (20, 2) to (40, 9), to the bottom of the 28-row
  // desktop: its own place is now (22, 8) of the desktop.
  h.events->Push(MouseEvent(evMouseDown, {20, 2})).Push(MouseEvent(evMouseMove, {40, 9}));
  h.events->Push(MouseEvent(evMouseUp, {40, 9}, 0)).Call([&] { EXPECT_EQ(raw->origin, (TPoint{22, 8})); });
  h.events->Resize({80, 25}).Call([&] { EXPECT_TRUE(FrameAt(h, {6, 4}, 74)) << h.Row(4); });
  h.events->Resize({100, 30}).Call([&] { EXPECT_TRUE(FrameAt(h, {22, 9}, 74)) << h.Row(9); });
  h.events->Key(kbEsc);
  h.app->ExecuteDialog(std::move(d));
}

TEST(Dialog, OpenedOnAScreenTooSmallForItsPlaceIsMovedIn) {
  Harness h({76, 22});
  h.events->Call([&] { EXPECT_TRUE(FrameAt(h, {2, 1}, 74)) << h.Row(1); }).Key(kbEsc);
  h.app->ExecuteDialog(NewDialog());
}

TEST(Program, ResizeRedrawsAtTheNewSize) {
  Harness h;
  h.events->Resize({100, 30}).Call([&] {
    EXPECT_EQ(h.app->Screen().Width(), 100);
    EXPECT_EQ(h.Cell(99, 28).ch, 0xB0);
    EXPECT_EQ(h.Row(29).substr(0, 12), " Alt-X Exit ");
  });
  h.events->Resize({60, 20}).Call([&] {
    EXPECT_EQ(h.Row(19).substr(0, 12), " Alt-X Exit ");
    EXPECT_EQ(h.Cell(0, 18).ch, 0xBA);  // the dialog's left side, moved to column 0
  });
  auto d = NewDialog();  // larger than the screen: clipped, still works
  h.events->Key(kbEsc).Key(kbAltX);
  h.app->ExecuteDialog(std::move(d));
  h.app->Run();
}

}  // namespace
}  // namespace tui_test
