/*
 * Checks the text pieces of a file list by writing each into a fixed block of bytes and comparing
 * exactly what was written. The Put functions take the block's start and return the end of their
 * output, and Block turns that pair into a string, so a wrong end shows up as missing or extra
 * bytes. Input lines go through PaddedLine, and the cases are tables whose rows are named in the
 * trace when one fails. Transfer times are first pinned to fixed values for single rates, and the
 * function that writes three rates at once is then compared with those.
 */
#include "lister/lists/entry_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "tests/lister/padded_line.h"

namespace {

using listing_test::PaddedLine;

// The column where descriptions and their later lines begin; it leaves 76 - 32 = 44 characters of
// text on a wrapped line.
const std::string kIndent(32, ' ');
// Any size below 232 bytes gives this, since even the slowest rate then needs less than one whole
// second.
constexpr std::string_view kNoTime = "(2k4-00:00 / 14k4-00:00 / 19k2-00:00)";

// What a Put function wrote from the start of a block to the end it returned.
class Block {
 public:
  char* start() { return bytes_.data(); }
  // The end must come from a Put call that was given this same block's start(), because the length
  // is the distance between the two pointers.
  std::string Until(const char* end) const {
    return std::string(bytes_.data(), static_cast<std::size_t>(end - bytes_.data()));
  }

 private:
  std::array<char, lister::kEntryRoom> bytes_{};
};

struct TextCase {
  std::string input;
  std::string output;
};

// PrintToString finds this operator, so a failed case shows its text and not its raw bytes.
std::ostream& operator<<(std::ostream& out, const TextCase& c) {
  return out << '"' << c.input << "\" -> \"" << c.output << '"';
}

// A line that begins with a blank or "+" as the list writes it.
std::string ContinuationListLine(const std::string& input) {
  PaddedLine line(input);
  std::string_view text;
  // A false result means the line is not a continuation to be moved, so the list shows it
  // unchanged.
  if (!lister::ContinuationText(line.text(), text)) return input;
  Block block;
  std::string written = block.Until(lister::PutContinuation(block.start(), text));
  // EXPECT and not ASSERT, because an ASSERT can only return from a void function.
  EXPECT_EQ(written.substr(written.size() - 2), "\r\n");
  return written.substr(0, written.size() - 2);
}

TEST(ContinuationLine, Forms) {
  // A pipe counts only with nothing but blanks before it, so " x | y" stays as it is, and a word
  // joined to the pipe is dropped. After "+" a pipe is plain text. In the last case 32 blanks and
  // 223 of the 250 letters make 255 characters before the line end.
  for (const TextCase& c : std::initializer_list<TextCase>{
           {"+ plus text", kIndent + "plus text"},
           {"+plus", kIndent + "plus"},
           {"+   | not a pipe line", kIndent + "| not a pipe line"},
           {"+", kIndent},
           {"   | pipe text", kIndent + "pipe text"},
           {" |   pipe  text ", kIndent + "pipe  text "},
           {"   |word more text", kIndent + "more text"},
           {"   |", kIndent},
           {"      plain text", "      plain text"},
           {" x | y", " x | y"},
           {"     ", "     "},
           {"+" + std::string(250, 'x'), kIndent + std::string(223, 'x')},
       }) {
    SCOPED_TRACE(testing::PrintToString(c));
    EXPECT_EQ(ContinuationListLine(c.input), c.output);
  }
}

std::string TimeOf(std::int64_t size, std::uint16_t rate) {
  lister::TimeText time = lister::TransferTimeText(size, rate);
  return std::string(time.data(), time.size());
}

std::string TimesOf(std::int64_t size) {
  Block block;
  return block.Until(lister::PutTransferTimes(block.start(), size));
}

TEST(TransferTime, RatesAndCap) {
  struct Case {
    std::int64_t size;
    std::uint16_t rate;
    const char* time;
  };
  // Seconds are size / rate cut to a whole number, and from 6000 on the text is 99:99. At 232,
  // 1,391,999 bytes give 5999 seconds, 99:59, and one byte more gives exactly 6000. A negative
  // quotient and a rate of zero show 99:99 too.
  for (const Case& c : std::initializer_list<Case>{
           {1'391'999, 232, "99:59"},
           {1'391'999, 1650, "14:03"},
           {1'391'999, 2250, "10:18"},
           {1'392'000, 232, "99:99"},
           {15'300'000, 232, "99:99"},
           {15'300'000, 1650, "99:99"},
           {15'300'000, 2250, "99:99"},
           {13'499'999, 2250, "99:59"},
           {13'500'000, 2250, "99:99"},
           {3'221'225'472LL, 2250, "99:99"},
           {0, 232, "00:00"},
           {231, 232, "00:00"},
           {232 * 61, 232, "01:01"},
           {-1'000, 232, "99:99"},
           {1'000, 0, "99:99"},
       }) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes at " + std::to_string(c.rate));
    EXPECT_EQ(TimeOf(c.size, c.rate), c.time);
  }
  EXPECT_EQ(TimesOf(1'391'999), "(2k4-99:59 / 14k4-14:03 / 19k2-10:18)");
  EXPECT_EQ(TimesOf(0), kNoTime);
}

// The three rates at once give what each rate alone gives, at the edges of the cap and of
// the division cut towards zero.
TEST(TransferTimes, GiveTheTimeOfEachRate) {
  // Each rate has both sides of its cap here, such as 9,899,999 and 9,900,000 for 1650. At 232,
  // -231 cuts to 0 seconds but -232 to -1, and the largest 64-bit value exposes arithmetic that
  // overflows.
  for (std::int64_t size : {0LL, 231LL, 232LL, -231LL, -232LL, -1'000LL, 1'391'999LL, 1'392'000LL,
                            9'899'999LL, 9'900'000LL, 13'499'999LL, 13'500'000LL, 3'221'225'472LL,
                            9'223'372'036'854'775'807LL}) {
    SCOPED_TRACE(size);
    std::string expected = "(2k4-" + TimeOf(size, 232) + " / 14k4-" + TimeOf(size, 1650) +
                           " / 19k2-" + TimeOf(size, 2250) + ")";
    EXPECT_EQ(TimesOf(size), expected);
  }
}

struct WrapCase {
  std::string description;
  std::vector<std::string> lines;
};

std::ostream& operator<<(std::ostream& out, const WrapCase& c) {
  return out << '"' << c.description << "\" (" << c.description.size() << " bytes)";
}

TEST(Description, WrapsAt76) {
  const std::string a20(20, 'a');
  const std::string b23(23, 'b');
  const std::string b24(24, 'b');
  const std::string w45(45, 'w');
  // The limit counts the indent. The 45-letter word reaches 77 columns and is still not split,
  // while "one" to "nine" fill exactly 44 characters. Blanks inside a line stay.
  for (const WrapCase& c : std::initializer_list<WrapCase>{
           {a20 + " " + b23, {a20 + " " + b23}},  // 44: exactly 76
           {a20 + " " + b24, {a20, b24}},         // 45: the last word moves
           {a20 + "   " + b24, {a20, b24}},       // blanks at the break are dropped
           {"two  blanks", {"two  blanks"}},
           {w45 + " x", {w45, "x"}},              // a long word stands alone
           {w45, {w45}},
           {"   lead and end   ", {"lead and end"}},
           {"", {}},
           {"    ", {}},
           {"one two three four five six seven eight nine ten eleven twelve thirteen",
            {"one two three four five six seven eight nine", "ten eleven twelve thirteen"}},
       }) {
    SCOPED_TRACE(testing::PrintToString(c));
    PaddedLine line(c.description);
    Block block;
    std::string expected;
    // A blank description has no lines, so nothing may be written for it, not even a line end.
    for (const std::string& text : c.lines) expected += kIndent + text + "\r\n";
    EXPECT_EQ(block.Until(lister::PutDescription(block.start(), line.text())), expected);
  }
}

// The counter field of the entry line: its text filled with "0" to three, "[000]" without
// one, longer ones whole.
TEST(EntryLine, CounterField) {
  struct Case {
    std::string inside;
    std::string shown;
  };
  // The filling works on characters, not on a number's value: "-3" has two, so one "0" goes in
  // front of the sign.
  for (const Case& c : std::initializer_list<Case>{
           {"5", "[005]"},
           {"", "[000]"},
           {"-3", "[0-3]"},
           {"1234", "[1234]"},
           {"ab cd", "[ab cd]"},
       }) {
    SCOPED_TRACE(c.inside);
    PaddedLine counter(c.inside);
    PaddedLine fields("A.ZIP 1 01-01-96");
    lister::EntryFields f;
    f.counter = counter.text();
    // Offsets into "A.ZIP 1 01-01-96": the name takes 0 to 4, the size 6 and the date 8 to 15.
    f.name = fields.text().substr(0, 5);
    f.size = fields.text().substr(6, 1);
    f.date = fields.text().substr(8, 8);
    Block block;
    // The first 7 blanks fill the five-letter name to 12 characters.
    EXPECT_EQ(block.Until(lister::PutEntry(block.start(), f, 1)),
              "A.ZIP" + std::string(7 + 2 + 6, ' ') + "1  01-01-96 " + c.shown + " " + std::string(kNoTime) +
                  "\r\n");
  }
}

}  // namespace
