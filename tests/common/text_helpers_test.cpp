/*
 * Pins down the string helpers by tables of inputs and exact results, most of them run through
 * parameterized tests. The helpers work on ShortString, which holds at most 255 bytes and silently
 * drops what does not fit, so several cases sit right at that limit. Some routines return a new
 * text and others change their argument, and the tests check the changed argument as well as the
 * result. Each table has a stream operator that prints its case readably when a check fails.
 */
#include "common/text_helpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

using common::ShortString;

// Quotes the text, writes unprintable bytes as \xNN and adds the byte count, so trailing blanks
// and control bytes can be seen in a failure message.
std::string Show(std::string_view bytes) {
  std::string shown = "\"";
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127) {
      shown += static_cast<char>(c);
    } else {
      // Four characters and the closing NUL fit, because c is unsigned and never needs more than
      // two hex digits.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    }
  }
  return shown + "\" (" + std::to_string(bytes.size()) + " bytes)";
}

// ShortString keeps its 255 limit

TEST(ShortString, EveryLengtheningOperationCutsAt255) {
  std::string long300(300, 'x');
  EXPECT_EQ(ShortString(long300).size(), 255u);
  EXPECT_EQ(ShortString(300, 'y').size(), 255u);

  ShortString s(250, 'a');
  // Only five of the nine characters fit behind the 250, so the text ends in "bcdef"; the 'z'
  // added next finds no room and is dropped.
  s += "bcdefghij";
  EXPECT_EQ(s.size(), 255u);
  EXPECT_EQ(s.view().substr(250), "bcdef");
  s += 'z';
  EXPECT_EQ(s.size(), 255u);
  EXPECT_EQ(s.back(), 'f');

  // 254 + 2 is one byte too many. The inserted text is kept whole and the loss falls on the end.
  ShortString ins(254, 'a');
  ins.insert(0, "XY");  // the last 'a' is pushed out
  EXPECT_EQ(ins.size(), 255u);
  EXPECT_EQ(ins.view().substr(0, 3), "XYa");

  EXPECT_EQ((ShortString(200, 'a') + ShortString(100, 'b')).size(), 255u);
}

// Filling and centring

struct PadCase {
  // Selects the function in ApplyPad, so the spelling must match one of the names compared there.
  const char* routine;
  std::string text;
  std::uint8_t width;
  std::string expected;
};
std::ostream& operator<<(std::ostream& os, const PadCase& c) {
  return os << c.routine << "(" << Show(c.text) << ", " << int{c.width} << ")";
}

// Lets one table serve several functions. An unknown name is recorded as a failure, so a misspelt
// case cannot pass by its empty result.
ShortString ApplyPad(const PadCase& c) {
  std::string_view r = c.routine;
  if (r == "PadLeft") return common::PadLeft(ShortString(c.text), c.width);
  if (r == "PadRight") return common::PadRight(ShortString(c.text), c.width);
  if (r == "PadRightInPlace") {
    ShortString t(c.text);
    common::PadRightInPlace(t, c.width);
    return t;
  }
  if (r == "PadLeftWith0") return common::PadLeftWith(ShortString(c.text), c.width, '0');
  if (r == "Centre") return common::Centre(ShortString(c.text), c.width);
  ADD_FAILURE() << "unknown routine " << r;
  return {};
}

class PadTest : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadTest, GivesExactWidth) {
  const PadCase& c = GetParam();
  EXPECT_EQ(ApplyPad(c).str(), c.expected) << Show(ApplyPad(c).view());
}

// The width is a minimum: text that is already as long or longer comes back uncut. Centre puts the
// odd blank on the right, so "abcd" in 9 has 5 blanks to share, 2 before and 3 after, and "a" in 2
// gets its single blank behind it.
INSTANTIATE_TEST_SUITE_P(
    Fill, PadTest,
    ::testing::Values(PadCase{"PadLeft", "12", 4, "  12"}, PadCase{"PadLeft", "123456", 4, "123456"},
                      PadCase{"PadLeft", "", 3, "   "}, PadCase{"PadLeft", "ab", 0, "ab"},
                      PadCase{"PadRight", "ab", 5, "ab   "}, PadCase{"PadRight", "abcdef", 5, "abcdef"},
                      PadCase{"PadRightInPlace", "ab", 4, "ab  "},
                      PadCase{"PadRightInPlace", "abcd", 2, "abcd"},
                      PadCase{"PadLeftWith0", "7", 2, "07"}, PadCase{"PadLeftWith0", "12", 2, "12"},
                      PadCase{"PadLeftWith0", "", 3, "000"}, PadCase{"Centre", "abcd", 9, "  abcd   "},
                      PadCase{"Centre", "abcd", 8, "  abcd  "}, PadCase{"Centre", "abcd", 4, "abcd"},
                      PadCase{"Centre", "abcdef", 4, "abcdef"}, PadCase{"Centre", "", 5, "     "},
                      PadCase{"Centre", "a", 2, "a "}));

TEST(Pad, WidthOf255FromALongTextStaysAt255) {
  EXPECT_EQ(common::PadRight(ShortString(254, 'a'), 255).size(), 255u);
  // The 254 blanks split evenly into 127 on each side, which fills the string exactly to its
  // limit.
  EXPECT_EQ(common::Centre(ShortString(1, 'a'), 255).view(),
            std::string(127, ' ') + "a" + std::string(127, ' '));
}

// Words and blanks

struct WordCase {
  std::string text;
  std::string firstWord;
  std::string restAfterTake;     // text after TakeFirstWord
  std::string leadingBlanks;     // TakeLeadingBlanks result
  std::string restAfterBlanks;   // text after TakeLeadingBlanks (and TrimLeft)
};
std::ostream& operator<<(std::ostream& os, const WordCase& c) { return os << Show(c.text); }

class WordTest : public ::testing::TestWithParam<WordCase> {};

// The Take functions and TrimLeft change their argument, so each one starts from a fresh copy of
// the text.
TEST_P(WordTest, SplitsAtTheFirstBlankOnly) {
  const WordCase& c = GetParam();
  EXPECT_EQ(common::FirstWord(ShortString(c.text)).str(), c.firstWord);

  ShortString take(c.text);
  EXPECT_EQ(common::TakeFirstWord(take).str(), c.firstWord);
  EXPECT_EQ(take.str(), c.restAfterTake);

  ShortString blanks(c.text);
  EXPECT_EQ(common::TakeLeadingBlanks(blanks).str(), c.leadingBlanks);
  EXPECT_EQ(blanks.str(), c.restAfterBlanks);

  ShortString trimmed(c.text);
  common::TrimLeft(trimmed);
  EXPECT_EQ(trimmed.str(), c.restAfterBlanks);
}

// Only the space counts as a blank; a tab is part of a word. Taking a word leaves the blank behind
// it, so "FILE.ZIP 12345" becomes " 12345", and a second TakeFirstWord would then return nothing
// until the leading blanks are removed.
INSTANTIATE_TEST_SUITE_P(Words, WordTest,
                         ::testing::Values(WordCase{"FILE.ZIP 12345", "FILE.ZIP", " 12345", "", "FILE.ZIP 12345"},
                                           WordCase{"FILE.ZIP", "FILE.ZIP", "", "", "FILE.ZIP"},
                                           WordCase{" X", "", " X", " ", "X"},
                                           WordCase{"   abc", "", "   abc", "   ", "abc"},
                                           WordCase{"a\tb c", "a\tb", " c", "", "a\tb c"},
                                           WordCase{"\tx", "\tx", "", "", "\tx"},
                                           WordCase{"", "", "", "", ""},
                                           WordCase{"  ", "", "  ", "  ", ""}));

TEST(CountChar, CountsEveryOccurrence) {
  EXPECT_EQ(common::CountChar("a.b.c.", '.'), 3);
  EXPECT_EQ(common::CountChar("abc", 'x'), 0);
  // A full string of matches gives the highest count a ShortString can reach.
  EXPECT_EQ(common::CountChar(ShortString(255, '|'), '|'), 255);
}

TEST(UpperCase, OnlyAsciiLettersChange) {
  // The characters {, ` and @ lie directly beside the letter ranges, so a range check that is off
  // by one would alter them or miss a letter.
  EXPECT_EQ(common::UpperCase("c:\\pb\\Files-z{}`@").str(), "C:\\PB\\FILES-Z{}`@");
  // CP437 lower-case letters (0x81 u-umlaut, 0xA4 n-tilde) stay as they are.
  EXPECT_EQ(common::UpperCase("\x81\xA4").str(), "\x81\xA4");
}

// ReplaceAll

struct ReplaceCase {
  std::string text, pattern, replacement, expected;
};
std::ostream& operator<<(std::ostream& os, const ReplaceCase& c) {
  return os << Show(c.text) << " " << Show(c.pattern) << " -> " << Show(c.replacement);
}

class ReplaceAllTest : public ::testing::TestWithParam<ReplaceCase> {};

// The replaced text is both returned and left in the argument, and the two must agree.
TEST_P(ReplaceAllTest, ReplacesUntilNoneIsLeft) {
  const ReplaceCase& c = GetParam();
  ShortString text(c.text);
  ShortString result = common::ReplaceAll(text, c.pattern, c.replacement);
  EXPECT_EQ(result.str(), c.expected);
  EXPECT_EQ(text.str(), c.expected);
}

// Taking the inner "ab" out of "aabb" joins the outer letters into a new "ab", which is removed
// too. When the result grows past 255 bytes its end is lost: behind 250 a's only "01234" of the
// replacement fits, while at the front all ten digits stay and five a's are dropped.
INSTANTIATE_TEST_SUITE_P(
    Replace, ReplaceAllTest,
    ::testing::Values(ReplaceCase{"aabb", "ab", "", ""},                       // the join is found again
                      ReplaceCase{"a~b~c", "~", "\x1b[1m", "a\x1b[1mb\x1b[1mc"},
                      ReplaceCase{"abc", "x", "y", "abc"},
                      ReplaceCase{"abc", "", "y", "abc"},                      // empty pattern never found
                      ReplaceCase{"xax", "x", "yy", "yyayy"},
                      ReplaceCase{"", "a", "b", ""},
                      ReplaceCase{std::string(250, 'a') + "~", "~", "0123456789",
                                  std::string(250, 'a') + "01234"},
                      ReplaceCase{"~" + std::string(250, 'a'), "~", "0123456789",
                                  "0123456789" + std::string(245, 'a')}));

// Numbers

TEST(FormatInt, DecimalWithoutLeadingZeros) {
  EXPECT_EQ(common::FormatInt(-5).str(), "-5");
  EXPECT_EQ(common::FormatInt(0).str(), "0");
  EXPECT_EQ(common::FormatInt(1995).str(), "1995");
  // The lowest value has no positive counterpart in 64 bits, so it cannot be formatted by simply
  // negating it first.
  EXPECT_EQ(common::FormatInt(INT64_MIN).str(), "-9223372036854775808");
  EXPECT_EQ(common::FormatInt(INT64_MAX).str(), "9223372036854775807");
}

// The same text goes to both parsers. A number that fits only the wider type gives 0 in the
// narrower one, not the nearest limit.
struct ParseCase {
  std::string text;
  std::int32_t expected32;
  std::int64_t expected64;
};
std::ostream& operator<<(std::ostream& os, const ParseCase& c) { return os << Show(c.text); }

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, FollowsTheGrammar) {
  const ParseCase& c = GetParam();
  EXPECT_EQ(common::ParseIntOrZero(ShortString(c.text)), c.expected32);
  EXPECT_EQ(common::ParseInt64OrZero(ShortString(c.text)), c.expected64);
}

// Accepted are leading spaces, one optional sign, an optional $ for hex, and then digits up to the
// very end; anything else gives 0. "$FFFFFFFF" fills 32 bits and reads as -1 there but as
// 4294967295 in 64 bits, and with a minus sign the -1 turns into 1. "$00FFFFFFFFFFFFFFFF" has 16
// significant digits and still fits, whereas a 1 followed by 16 zeros needs a 17th and gives 0.
INSTANTIATE_TEST_SUITE_P(
    Parse, ParseTest,
    ::testing::Values(
        ParseCase{"  42", 42, 42}, ParseCase{"42 ", 0, 0}, ParseCase{"-17", -17, -17},
        ParseCase{"+5", 5, 5}, ParseCase{"$1F", 31, 31}, ParseCase{"$1f", 31, 31},
        ParseCase{"-$10", -16, -16}, ParseCase{"+$a", 10, 10},
        ParseCase{"2147483647", 2147483647, 2147483647},
        ParseCase{"2147483648", 0, 2147483648LL},
        ParseCase{"-2147483648", INT32_MIN, -2147483648LL},
        ParseCase{"-2147483649", 0, -2147483649LL}, ParseCase{"", 0, 0}, ParseCase{"   ", 0, 0},
        ParseCase{"12a", 0, 0}, ParseCase{"-", 0, 0}, ParseCase{"+", 0, 0}, ParseCase{"$", 0, 0},
        ParseCase{"-$", 0, 0}, ParseCase{"- 5", 0, 0}, ParseCase{"\t5", 0, 0},
        ParseCase{"$G", 0, 0}, ParseCase{"1$2", 0, 0}, ParseCase{"0x10", 0, 0},
        ParseCase{"007", 7, 7}, ParseCase{"--5", 0, 0},
        // Hex is a bit pattern read as signed; leading zeros are not significant bits.
        ParseCase{"$FFFFFFFF", -1, 0xFFFFFFFFLL}, ParseCase{"$80000000", INT32_MIN, 0x80000000LL},
        ParseCase{"$7FFFFFFF", INT32_MAX, INT32_MAX}, ParseCase{"$000000001", 1, 1},
        ParseCase{"$100000000", 0, 0x100000000LL}, ParseCase{"-$FFFFFFFF", 1, -0xFFFFFFFFLL},
        ParseCase{"9223372036854775807", 0, INT64_MAX},
        ParseCase{"9223372036854775808", 0, 0},
        ParseCase{"-9223372036854775808", 0, INT64_MIN},
        ParseCase{"99999999999999999999", 0, 0},
        ParseCase{"$FFFFFFFFFFFFFFFF", 0, -1}, ParseCase{"$8000000000000000", 0, INT64_MIN},
        ParseCase{"$00FFFFFFFFFFFFFFFF", 0, -1}, ParseCase{"$10000000000000000", 0, 0}));

// ParseInt64OrZero returns 0 for "0" as well as for unusable text, so this check is what separates
// the two. It accepts and refuses by the same rules, including a value one above the 64-bit
// maximum.
TEST(IsInt64Text, TellsANumberFromTextThatCountsAsZero) {
  for (const char* number : {"0", "42", "  42", "-17", "+5", "$1F", "007", "-9223372036854775808"}) {
    EXPECT_TRUE(common::IsInt64Text(number)) << number;
  }
  for (const char* text : {"", "   ", "42 ", "12a", "-", "$", "N/A", "MISSING", "9223372036854775808"}) {
    EXPECT_FALSE(common::IsInt64Text(text)) << Show(text);
  }
}

// Fields and names

TEST(FieldText, StopsAtNulOrAtTheEndOfTheField) {
  // The pattern holds no NUL, so only the size of the array can stop the read.
  char full[80];
  for (std::size_t i = 0; i < sizeof full; ++i) full[i] = static_cast<char>('A' + i % 26);
  EXPECT_EQ(common::FieldText(full).size(), 80u);  // no NUL: the whole field
  EXPECT_EQ(common::FieldText(full).view(), std::string_view(full, 80));

  // Whatever follows the first NUL is ignored, even when it looks like text.
  char withNul[8] = {'P', 'B', '\0', 'X', 'Y', 'Z', 'W', 'V'};
  EXPECT_EQ(common::FieldText(withNul).str(), "PB");
  char startsNul[4] = {'\0', 'a', 'b', 'c'};
  EXPECT_EQ(common::FieldText(startsNul).str(), "");
  char one[1] = {'A'};
  EXPECT_EQ(common::FieldText(one).str(), "A");
}

TEST(SetFieldText, CutsToTheFieldAndClearsTheRest) {
  char field[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
  common::SetFieldText(field, "PB");
  // The explicit length 6 is needed on both sides, because building a string from the pointer
  // alone would stop at the first NUL and hide bytes left uncleared.
  EXPECT_EQ(std::string(field, sizeof field), std::string("PB\0\0\0\0", 6));
  common::SetFieldText(field, "TOOLONGTEXT");
  // A text that fills the field leaves no room for a closing NUL, so the field must be read
  // through its size, as FieldText does, and not as a C string.
  EXPECT_EQ(std::string(field, sizeof field), "TOOLON");
  EXPECT_EQ(common::FieldText(field).str(), "TOOLON");
}

// An empty text becomes a lone backslash here, whereas GetEnvDir keeps an empty value empty. At
// 255 bytes there is no room and the text returns unchanged, so the result does not always end in
// a backslash.
TEST(AddBackslash, AppendsOneUnlessPresentOrFull) {
  EXPECT_EQ(common::AddBackslash("C:\\PB").str(), "C:\\PB\\");
  EXPECT_EQ(common::AddBackslash("C:\\PB\\").str(), "C:\\PB\\");
  EXPECT_EQ(common::AddBackslash("").str(), "\\");
  EXPECT_EQ(common::AddBackslash(ShortString(255, 'a')).str(), std::string(255, 'a'));
}

}  // namespace
