/*
 * Drives a TextConsole whose renderer writes a plain transcript into a string sink, then compares
 * the exact text that arrives there. Each test builds its own Transcript, sends writes, cursor
 * moves or window changes through con, and reads sink.text. Finish ends a line that is still open,
 * so the expected texts taken after it carry a final newline unless nothing was written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/byte_sink.h"
#include "platform/console/renderers.h"
#include "platform/console/text_console.h"

namespace console {
namespace {

// Member order matters: the renderer is built on sink and con on the renderer's raw pointer.
// Destruction runs in reverse, so con goes before what it points to.
struct Transcript {
  StringSink sink;
  std::unique_ptr<ConsoleRenderer> renderer = MakeTranscriptRenderer(sink);
  TextConsole con{renderer.get()};
};

struct LineEndCase {
  const char* name;
  std::vector<std::string> writes;
  std::string expected;  // after Finish
};
void PrintTo(const LineEndCase& c, std::ostream* os) { *os << c.name; }

class TranscriptLines : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(TranscriptLines, EndEachLineWithOneNewline) {
  Transcript t;
  // Each string is a Write call of its own. The split-pair rows rely on this: "a\r" then "\nb"
  // must count as one line end, so state has to survive between calls.
  for (const std::string& w : GetParam().writes) t.con.Write(w);
  t.con.Finish();
  EXPECT_EQ(t.sink.text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TranscriptLines,
    ::testing::Values(
        LineEndCase{"cr_lf", {"a\r\nb"}, "a\nb\n"},
        LineEndCase{"lf_cr", {"a\n\rb"}, "a\nb\n"},
        LineEndCase{"lone_cr", {"a\rb"}, "a\nb\n"},
        LineEndCase{"lone_lf", {"a\nb"}, "a\nb\n"},
        LineEndCase{"two_pairs_give_an_empty_line", {"a\r\n\r\nb"}, "a\n\nb\n"},
        LineEndCase{"two_crs_are_two_line_ends", {"a\r\rb"}, "a\n\nb\n"},
        LineEndCase{"two_lfs_are_two_line_ends", {"a\n\nb"}, "a\n\nb\n"},
        LineEndCase{"pair_split_across_writes", {"a\r", "\nb"}, "a\nb\n"},
        LineEndCase{"pair_split_after_text", {"a", "\r", "\n", "b"}, "a\nb\n"},
        LineEndCase{"line_pieces_in_several_writes", {"Area ", "1", "\r\n"}, "Area 1\n"},
        LineEndCase{"closed_line_gets_nothing_more", {"done\r\n"}, "done\n"},
        LineEndCase{"leading_line_end", {"\r\nx"}, "\nx\n"},
        LineEndCase{"bell_and_backspace_dropped", {"a\ab\bc"}, "abc\n"},
        LineEndCase{"cp437_glyphs", {"\xC9\xCD\xBB \xFE v0.9\xE2"}, "╔═╗ ■ v0.9Γ\n"},
        LineEndCase{"escape_shown_as_its_glyph", {"\x1B[2J\x01"}, "←[2J☺\n"},
        LineEndCase{"nothing_written", {}, ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(TranscriptRenderer, ShowsAnOpenLineAtOnceAndEndsItAtFinish) {
  Transcript t;
  t.con.Write("Thank you");
  EXPECT_EQ(t.sink.text, "Thank you");
  t.con.Finish();
  EXPECT_EQ(t.sink.text, "Thank you\n");
}

TEST(TranscriptRenderer, SuspendedDrawingAndCursorMovesWriteNothing) {
  Transcript t;
  t.con.SuspendTranscript(true);
  t.con.TextBackground(7);
  t.con.ClrScr();
  t.con.Write(std::string(80, '\xB0') + "\r\n");
  t.con.GotoXY(3, 3);
  t.con.Write("\xC9\xCD\xBB");
  t.con.SuspendTranscript(false);
  // Neither the 80 shaded cells nor the moves made while suspended may leave a line open, or an
  // empty line would precede "Scanning".
  t.con.Window(4, 4, 75, 21);
  t.con.Write("Scanning\r\n");
  t.con.Finish();
  EXPECT_EQ(t.sink.text, "Scanning\n");
}

// The closing line is written on row 25 after a text that did not end its line; in the
// transcript it still stands on a line of its own.
TEST(TranscriptRenderer, MovedCursorStartsANewLineAfterAnOpenOne) {
  Transcript t;
  t.con.Window(4, 4, 75, 21);
  t.con.Write("Creating...");
  t.con.Window(1, 1, 80, 25);
  t.con.GotoXY(10, 25);
  t.con.Write("Thank you");
  t.con.GotoXY(20, 25);  // ends "Thank you"; Finish then adds no empty line
  t.con.Finish();
  EXPECT_EQ(t.sink.text, "Creating...\nThank you\n");
}

TEST(TranscriptRenderer, MoveToWhereTheCursorAlreadyIsKeepsTheLineOpen) {
  Transcript t;
  t.con.Write("ab");
  // Coordinates are column, then row, both from 1. After "ab" the cursor stands at (3, 1) already,
  // so "c" continues the same line.
  t.con.GotoXY(3, 1);
  t.con.Write("c");
  t.con.Finish();
  EXPECT_EQ(t.sink.text, "abc\n");
}

}  // namespace
}  // namespace console
