// Real listings of old BBSes and hostile bytes, in both formats, checked against what the
// reading and line rules give, worked out here independently of the generator's code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "lister/lists/listing_lines.h"
#include "tests/lister/listing_fixture.h"

namespace {

using listing_test::kFromDisk;
using listing_test::kIndent;
using listing_test::kInListing;
using listing_test::Lines;
using listing_test::ListingRun;

// Lines as a DOS text reader sees them: CR ends a line and takes one LF after it along,
// Ctrl-Z ends the file, only the first 255 bytes of a line count.
std::vector<std::string> DosLines(std::string_view bytes) {
  // Without a Ctrl-Z the search gives npos and the whole text is kept. An LF that does not follow
  // a CR ends nothing and stays in its line.
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    // A last line without a CR runs to the end of the bytes. What exceeds 255 bytes is dropped and
    // does not start a new line.
    std::size_t cr = std::min(bytes.find('\r', pos), bytes.size());
    lines.emplace_back(bytes.substr(pos, std::min<std::size_t>(cr - pos, 255)));
    // After an unended last line this is one past the size, which both the check below and the
    // loop condition allow for.
    pos = cr + 1;
    if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
  }
  return lines;
}

// Other lines, including empty ones, are plain text that adds one line to the output and nothing
// to the totals.
bool IsEntry(const std::string& line) { return !line.empty() && line[0] != ' ' && line[0] != '+'; }

// Only the space counts as a blank; tabs, NULs and control bytes are part of words. The result is
// the size of the text when nothing else follows.
std::size_t SkipBlanks(std::string_view s, std::size_t pos) {
  while (pos < s.size() && s[pos] == ' ') ++pos;
  return pos;
}
std::size_t SkipWord(std::string_view s, std::size_t pos) {
  while (pos < s.size() && s[pos] != ' ') ++pos;
  return pos;
}

// Blanks, a sign, decimal digits or "$" and up to 16 hex digits, nothing after; else 0.
std::int64_t NumberOrZero(std::string_view s) {
  std::size_t i = SkipBlanks(s, 0);
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  bool hex = i < s.size() && s[i] == '$';
  if (hex) ++i;
  // Covers an empty text as well as a sign or "$" with no digits after it.
  if (i == s.size()) return 0;
  std::uint64_t value = 0;
  const std::uint64_t base = hex ? 16 : 10;
  // Decimal magnitudes up to 2^63 (for the most negative value); hex patterns of 64 bits.
  const std::uint64_t limit = hex ? ~std::uint64_t{0} : std::uint64_t{1} << 63;
  for (; i < s.size(); ++i) {
    char c = s[i];
    // 99 is above both bases, so a character that is not a digit is refused below.
    std::uint64_t digit = 99;
    if (c >= '0' && c <= '9') digit = static_cast<std::uint64_t>(c - '0');
    if (hex && c >= 'a' && c <= 'f') digit = static_cast<std::uint64_t>(c - 'a' + 10);
    if (hex && c >= 'A' && c <= 'F') digit = static_cast<std::uint64_t>(c - 'A' + 10);
    if (digit >= base) return 0;
    // Tested before multiplying, so the value cannot wrap. With the decimal limit
    // 9223372036854775808, the value 922337203685477580 may still take the digit 8 but not 9.
    if (value > (limit - digit) / base) return 0;
    value = value * base + digit;
  }
  // The limit itself is allowed with a minus sign only, as a positive signed 64-bit number ends
  // one lower. Hex digits are taken as a bit pattern, so sixteen F's give -1.
  if (!hex && !negative && value == limit) return 0;
  return static_cast<std::int64_t>(negative ? 0 - value : value);
}

// Lines a description takes: words kept with their gaps while the line stays within 76.
std::size_t DescriptionLines(std::string_view d) {
  std::size_t lines = 0;
  std::size_t pos = SkipBlanks(d, 0);
  while (pos < d.size()) {
    // The first word of a line is taken whatever its length, after an indent of 32. This
    // guarantees progress even with a word that is wider than the line.
    std::size_t length = 32 + SkipWord(d, pos) - pos;
    pos = SkipWord(d, pos);
    for (;;) {
      std::size_t next = SkipBlanks(d, pos);
      std::size_t end = SkipWord(d, next);
      // A further word costs its gap too. After a word of 20 letters the length is 52, so one
      // blank and 23 letters reach 76 and fit, while 24 letters go to the next line. Trailing
      // blanks end the line because no word follows them.
      if (end == next || length + (end - pos) > 76) break;
      length += end - pos;
      pos = end;
    }
    ++lines;
    pos = SkipBlanks(d, pos);
  }
  return lines;
}

struct Expected {
  std::int64_t entries = 0;
  std::int64_t bytes = 0;
  std::size_t outputLines = 0;
};

// Each line of the listing gives one output line, and an entry adds those of its description. For
// "X.ZIP 5 01-01-96 [2] esc" with the size in the listing that makes one entry, 5 bytes and two
// output lines.
Expected WorkOut(const std::vector<std::string>& lines, bool sizeInListing) {
  Expected e;
  for (const std::string& line : lines) {
    ++e.outputLines;
    if (!IsEntry(line)) continue;
    ++e.entries;
    std::size_t pos = SkipBlanks(line, SkipWord(line, 0));
    if (sizeInListing) {
      // With no size on the line the field is empty and counts as 0.
      std::size_t sizeEnd = SkipWord(line, pos);
      e.bytes += NumberOrZero(std::string_view(line).substr(pos, sizeEnd - pos));
      pos = SkipBlanks(line, SkipWord(line, SkipBlanks(line, sizeEnd)));
    }
    // Whatever starts with "[" is skipped as one word, with or without a closing bracket.
    if (pos < line.size() && line[pos] == '[') pos = SkipBlanks(line, SkipWord(line, pos));
    e.outputLines += DescriptionLines(std::string_view(line).substr(pos));
  }
  return e;
}

std::size_t CountOf(std::string_view text, std::string_view pattern) {
  std::size_t n = 0;
  for (std::size_t p = text.find(pattern); p != std::string_view::npos;
       p = text.find(pattern, p + pattern.size())) {
    ++n;
  }
  return n;
}

// Runs bytes as one area's listing in both formats and checks what the rules give.
void CheckBothFormats(const common::ShortString& listingPath, const std::string& bytes) {
  std::vector<std::string> lines = DosLines(bytes);
  for (std::uint8_t format : {std::uint8_t{1}, std::uint8_t{0}}) {
    SCOPED_TRACE("size-date flag " + std::to_string(format));
    ListingRun t;
    t.OpenNewfiles(30'000);
    lister::AreaTotals totals;
    // The files are looked for in a folder named nodisk, so in the format that takes sizes from
    // disk each entry is missing and the byte total stays 0.
    lister::ProcessAreaListing(lister::WalkOf(t.run), listingPath, t.Host("nodisk") + "\\", common::ListingFormatOf(format), totals);
    Expected e = WorkOut(lines, format == 1);
    EXPECT_EQ(totals.files, e.entries);
    EXPECT_EQ(totals.bytes, format == 1 ? e.bytes : 0);
    std::string allfiles = t.Allfiles();
    // No line can contain a CR, since a CR ends it, so stray bytes of the listing cannot add to
    // this count.
    EXPECT_EQ(CountOf(allfiles, "\r\n"), e.outputLines);
    if (format == 0 && e.entries > 0) {
      EXPECT_EQ(CountOf(t.Log(), "Missing file found: "), static_cast<std::size_t>(e.entries));
      EXPECT_EQ(t.Newfiles(), "");  // every file is missing
    }
  }
}

TEST(RealListings, EveryListingInBothFormats) {
  std::filesystem::path dir = LORVANE_REAL_LISTINGS_DIR;
  if (!std::filesystem::is_directory(dir)) {
    GTEST_SKIP() << "needs the real listings (*.bbs) in " << dir
                 << ", which is absent; they are kept beside the repository in shared/real-listings."
                 << " To run it: cmake -DLORVANE_REAL_LISTINGS_DIR=/path/to/real-listings <build folder>,"
                 << " then ctest -R RealListings";
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".bbs") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes the runs repeatable.
  std::sort(files.begin(), files.end());
  // A folder that exists but holds no listing fails here instead of passing with nothing checked.
  ASSERT_FALSE(files.empty());
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::string bytes = testing_support::TempDir::Read(file);
    std::vector<std::string> lines = DosLines(bytes);
    ASSERT_FALSE(lines.empty());
    CheckBothFormats(common::ShortString(file.string()), bytes);
  }
}

TEST(HostileListings, RandomBytesInBothFormats) {
  // The fixed seed yields the same bytes on each run, so a failing round can be repeated.
  std::mt19937 random(1996);
  for (int round = 0; round < 4; ++round) {
    std::string bytes(16'384, '\0');
    for (char& c : bytes) {
      std::uint32_t r = static_cast<std::uint32_t>(random());
      // Plenty of line ends, blanks and brackets, so that every rule gets its turn.
      static constexpr char kSpecial[] = {'\r', '\n', ' ', ' ', '+', '[', ']', '|', '$', '-'};
      // The choice, the special character and the plain byte come from different bits of the one
      // random number.
      c = r % 4 == 0 ? kSpecial[(r >> 8) % sizeof kSpecial] : static_cast<char>(r >> 16);
      // A Ctrl-Z would end the listing there and leave the rest untested.
      if (c == '\x1a') c = 'z';
    }
    SCOPED_TRACE("round " + std::to_string(round));
    testing_support::TempDir source;
    CheckBothFormats(common::ShortString(source.Write("GARBAGE.BBS", bytes).string()), bytes);
  }
}

// The lengths given for the strings with a NUL keep it and what follows. The Ctrl-Z falls inside
// the date of CUT.ZIP, so that entry keeps the date "01" and NEVER.ZIP is not read.
TEST(HostileListings, NulBytesLongLinesCtrlZAndControlBytes) {
  ListingRun t;
  std::string nulName("A\0B.ZIP", 7);
  std::string escName = "\x01\x07\x1b[31mX.ZIP";
  std::string listing = nulName + std::string(" 10 01-01-96 has\0nul\r\n", 22) +
                        "LONG.ZIP 100 01-01-96 " + std::string(100'000, 'd') + "\r\n" +
                        escName + " 5 01-01-96 [2] esc\r\n" +
                        "CUT.ZIP 7 01\x1a-01-96 after the end\r\nNEVER.ZIP 1 01-01-96\r\n";
  t.dir.Write("FILES.BBS", listing);
  lister::AreaTotals totals;
  lister::ProcessAreaListing(lister::WalkOf(t.run), t.Host("FILES.BBS"), "\\", kInListing, totals);
  // The long line keeps its first 255 bytes; its one word stands alone, cut at 255.
  std::string longWord(255 - 22, 'd');
  // Names are padded to 12 and sizes set right in 9, with a NUL or control byte counted as one
  // column.
  EXPECT_EQ(t.Allfiles(),
            Lines({nulName + std::string(5, ' ') + "       10  01-01-96 [000] " +
                       "(2k4-00:00 / 14k4-00:00 / 19k2-00:00)",
                   kIndent + std::string("has\0nul", 7),
                   "LONG.ZIP" + std::string(10, ' ') + "100  01-01-96 [000] (2k4-00:00 / 14k4-00:00 / 19k2-00:00)",
                   kIndent + longWord.substr(0, 255 - 32),
                   escName + std::string(8, ' ') + "5  01-01-96 [002] (2k4-00:00 / 14k4-00:00 / 19k2-00:00)",
                   kIndent + "esc",
                   "CUT.ZIP" + std::string(13, ' ') + "7  01 [000] (2k4-00:00 / 14k4-00:00 / 19k2-00:00)"}));
  EXPECT_EQ(totals.files, 4);
  EXPECT_EQ(totals.bytes, 10 + 100 + 5 + 7);
  EXPECT_EQ(totals.downloads, 2);
}

TEST(HostileListings, ControlBytesInMissingNamesReachTheLog) {
  ListingRun t;
  std::string name = "\x01\x7f\xff.ZIP";
  t.dir.Write("FILES.BBS", name + " x\r\n");
  lister::AreaTotals totals;
  std::string fileDir = (t.Host("nodisk") + "\\").str();
  lister::ProcessAreaListing(lister::WalkOf(t.run), t.Host("FILES.BBS"), common::ShortString(fileDir), kFromDisk, totals);
  // MISSING stands in the size column and question marks in place of the date, while the name
  // keeps its bytes unchanged here and in the log.
  EXPECT_EQ(t.Allfiles(), Lines({name + "     " + "  MISSING  ?\?-?\?-?\? [000] " +
                                     "(2k4-00:00 / 14k4-00:00 / 19k2-00:00)",
                                 kIndent + "x"}));
  EXPECT_NE(t.Log().find("Missing file found: " + fileDir + name + "\r\n"), std::string::npos);
}

}  // namespace
