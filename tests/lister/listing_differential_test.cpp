// The optimised listing code against the plain model of reference_listing.h, on random
// listings built from the pieces where the rules have their edges. Fixed seeds keep every
// run the same; a mismatch names the seed, the listing line and the first differing line.
#include <gtest/gtest.h>
#include <utime.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "lister/lists/listing_lines.h"
#include "tests/lister/listing_fixture.h"
#include "tests/support/reference_listing.h"
#include "tests/support/file_times.h"

namespace {

namespace ref = reference_listing;
using common::ShortString;

// Tuesday 22 December 2026, 10:30; the listings also run at the first and the last second
// of that day, where the window's strict comparison and its day resolution show.
constexpr ref::Moment kNow{2026, 12, 22, 10, 30, 0};
const std::vector<ref::Moment> kMoments = {kNow, {2026, 12, 22, 0, 0, 0}, {2026, 12, 22, 23, 59, 59}};

// The one source of chance for the listings of a seed. Draws are taken in sequence, so adding,
// dropping or moving a single draw changes every listing that follows it under that seed.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : engine_(seed) {}
  // Plain modulo of the engine's standardised output, so every library gives the same listings.
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(engine_() % n); }
  // Below(100) gives 0 to 99, so 0 percent is never true and 100 percent always is.
  bool Chance(std::size_t percent) { return Below(100) < percent; }
  // The vector must not be empty, since Below would then take a remainder by zero. The reference
  // lives only as long as the vector, which is why the callers keep theirs static or global.
  template <typename T>
  const T& Pick(const std::vector<T>& from) { return from[Below(from.size())]; }

 private:
  std::mt19937 engine_;
};

// Makes list bytes readable in a failure message. Byte 0xE2 becomes \xE2: the high half, 14, picks
// E and the low half picks 2. The backslash is escaped too, so a real one cannot be taken for the
// start of an escape. The loop variable is unsigned because a negative char would index outside
// kHex.
std::string Escaped(const std::string& bytes) {
  std::ostringstream out;
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127 && c != '\\') {
      out << static_cast<char>(c);
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      out << "\\x" << kHex[c >> 4] << kHex[c & 15];
    }
  }
  return out.str();
}

// Puts a CR LF after the last line as well, which is how the lists end; no lines give an empty
// string.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// Undoes Joined: "a\r\n" gives one line, not a second empty one. Bytes after the last CR LF are
// kept as a line of their own, and a lone CR or LF stays inside its line.
std::vector<std::string> SplitCrLf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(at));
      break;
    }
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Folds ASCII letters only and leaves other bytes alone. Both the keys of onDisk and the names
// looked up there go through it, so they fold alike.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// A file that the disk-format listings may name, with what the lookup must report of it.
struct PoolFile {
  std::string name;
  // The order is length, day, month, year; SetModifiedNoon takes the year first.
  ref::DiskFile facts;
};

// The entries sit on the edges of the rules. At 232 bytes a second, 1'391'999 bytes take 5999
// seconds, or 99:59, while 1'392'000 take 6000 and no longer fit two digits of minutes. WEEK6 and
// WEEK7 lie on either side of a seven-day window that ends late on 22 December, and BIGDISC is
// larger than a signed 32-bit integer can hold.
const std::vector<PoolFile> kPool = {
    {"EMPTY.ZIP", {0, 22, 12, 2026}},
    {"TODAY.ARJ", {1234, 22, 12, 2026}},
    {"WEEK6.LZH", {232 * 61 + 5, 16, 12, 2026}},
    {"WEEK7.ZIP", {1'234'567, 15, 12, 2026}},
    {"TOMORROW.TXT", {1'391'999, 23, 12, 2026}},
    {"MILLENIUM.EXE", {12'345'678, 1, 1, 2000}},
    {"OLDYEAR.DOC", {1'392'000, 31, 12, 1999}},
    {"EPOCH.BIN", {15'300'000, 2, 1, 1970}},
    {"BIGDISC.ISO", {3'221'225'472LL, 20, 12, 2026}},
    {"Ctl\x01Name.Z", {77, 21, 12, 2026}},
    {"a-long-file-name.tar.gz", {202'574, 1, 7, 2026}},
};

using testing_support::SetModifiedNoon;

// ---- pieces of listing lines -------------------------------------------------------------

std::string RandomName(Dice& dice, bool forDisk) {
  // Random names would hardly ever hit a file, so nearly half come from the pool. Some of these
  // are still missing, because CompareOne creates only part of the pool in each run.
  if (forDisk && dice.Chance(45)) {
    std::string name = dice.Pick(kPool).name;
    for (char& c : name) {  // the lookup ignores case
      if (dice.Chance(30) && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      else if (dice.Chance(30) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
  }
  static const std::string kPlain = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-$~!#()";
  // The NUL is added separately, because a string built from a literal stops at the first one.
  // Neither set has a blank, so a name is always one word.
  static const std::string kOdd = std::string("[]+|\t\n\x01\x02\x07\x1B\x7F\x80\xB3\xE2\xFF") + '\0';
  std::size_t length = 1 + dice.Below(20);
  std::string name;
  while (name.size() < length) {
    char c = dice.Chance(80) ? kPlain[dice.Below(kPlain.size())] : kOdd[dice.Below(kOdd.size())];
    // A plus in the first column would turn the entry into a continuation line.
    if (name.empty() && c == '+') continue;
    name += c;
  }
  // A name made only of dots, such as "..", would mean a folder and not a file.
  if (forDisk && name.find_first_not_of('.') == std::string::npos) name += 'X';
  return name;
}

// The first digit is never 0, so the number really has that many digits. At least one digit is
// written, even for a count of 0.
std::string Digits(Dice& dice, std::size_t count) {
  std::string digits(1, static_cast<char>('1' + dice.Below(9)));
  while (digits.size() < count) digits += static_cast<char>('0' + dice.Below(10));
  return digits;
}

// Mixes plain numbers of chosen lengths with the fixed edges: the largest signed 64-bit value and
// the one after it, hexadecimal with 16 and with 17 digits, signs without digits, and text that is
// no number.
std::string RandomSize(Dice& dice) {
  static const std::vector<std::string> kFixed = {
      "0", "+5", "-231", "$FF", "$", "abc", "202574", "1391999", "1392000", "15300000",
      "$FFFFFFFFFFFFFFFF", "$10000000000000000", "9223372036854775807", "9223372036854775808",
      "-9223372036854775808", "00000000000000000012", "12a", "$7fffffff", "-0", "+", "1,234"};
  switch (dice.Below(6)) {
    case 0: return Digits(dice, 7);
    case 1: return Digits(dice, 8);
    case 2: return Digits(dice, 9 + dice.Below(11));  // 9 to 19 digits
    // Twenty digits with a first digit of at least 1 make 10^19 or more, which is always past the
    // signed 64-bit limit of about 9.22 * 10^18.
    case 3: return Digits(dice, 20);
    case 4: return Digits(dice, 1 + dice.Below(6));
    default: return dice.Pick(kFixed);
  }
}

std::string RandomDate(Dice& dice) {
  static const std::vector<std::string> kFixed = {
      "12-22-26", "12-15-26", "12-16-26", "12-23-26", "12-21-26", "01-01-70", "06-15-69",
      "?\?-?\?-?\?", "1-2-3", "12/22/26", "12.22.26x", "122226", "12-22-2026", "13-01-26",
      "00-10-26", "12-00-26", "12-32-26", "12-22", "1", "12-22-2", "$C-16-26", "+1-01-26",
      "-1-22-26", "12--1-26", "12-22-$1A", " 1-22-26", "02-29-96", "01-01-00", "12-31-99",
      "09-30-26", "12-22-26-extra", "AB-CD-EF"};
  // A quarter of the dates have the right shape but any digits: months 00 to 19 and days 00 to 39,
  // so possible and impossible dates both occur.
  if (dice.Chance(25)) {
    std::string date;
    date += static_cast<char>('0' + dice.Below(2));
    date += static_cast<char>('0' + dice.Below(10));
    date += '-';
    date += static_cast<char>('0' + dice.Below(4));
    date += static_cast<char>('0' + dice.Below(10));
    date += '-';
    date += static_cast<char>('0' + dice.Below(10));
    date += static_cast<char>('0' + dice.Below(10));
    return date;
  }
  return dice.Pick(kFixed);
}

// Covers counters that are empty, unclosed, signed, hexadecimal or too large, some with a blank
// inside and some with text joined to the closing bracket.
std::string RandomCounter(Dice& dice) {
  static const std::vector<std::string> kFixed = {
      "[5]", "[]", "[", "[12", "[70000]", "[-3]", "[1234567890]", "[1234]", "[ 7]", "[$1F]",
      "[5]x", "[0]", "[99999999999999999999]", "[12]]", "[[3]", "[+4]", "[abc]", "[9223372036854775807]"};
  return dice.Pick(kFixed);
}

// Returns at least one blank, so two pieces never run together. The argument must be 1 or more.
std::string Blanks(Dice& dice, std::size_t most) {
  std::size_t n = dice.Chance(70) ? 1 : 1 + dice.Below(most);
  return std::string(n, ' ');
}

// The characters include a tab and a line feed but no blank, so the result cannot be wrapped at a
// blank inside it. Words of up to 60 characters are longer than the 46-character text that the
// model already splits in two.
std::string RandomWord(Dice& dice, std::size_t longest) {
  static const std::string kChars =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,;:!?()[]|+-/\\'\"\t\n\x01\x80\xB3\xE9";
  std::size_t length = dice.Chance(70) ? 1 + dice.Below(10) : 1 + dice.Below(longest);
  std::string word;
  while (word.size() < length) word += kChars[dice.Below(kChars.size())];
  return word;
}

// May return nothing, as the number of words runs from 0 to 8. Runs of up to 50 blanks between
// words, and sometimes after the last, test how wrapping treats them.
std::string RandomDescription(Dice& dice) {
  std::string text;
  std::size_t words = dice.Below(9);
  for (std::size_t i = 0; i < words; ++i) {
    if (i > 0) text += Blanks(dice, 50);
    text += RandomWord(dice, 60);
  }
  if (dice.Chance(15)) text += Blanks(dice, 50);
  return text;
}

// Builds name, size, date, counter and description in listing order. Without size and date in the
// listing, the name must be one the disk look-up can take, hence the negated argument for
// RandomName. The early returns leave lines that stop after the name, the size or the date.
std::string RandomEntry(Dice& dice, bool sizeDateInListing) {
  std::string line = RandomName(dice, !sizeDateInListing);
  if (sizeDateInListing) {
    if (dice.Chance(3)) return line;
    line += Blanks(dice, 3) + RandomSize(dice);
    if (dice.Chance(3)) return line;
    line += Blanks(dice, 3) + RandomDate(dice);
  }
  if (dice.Chance(4)) return line + Blanks(dice, 3);
  if (dice.Chance(55)) line += Blanks(dice, 3) + RandomCounter(dice);
  if (dice.Chance(85)) line += Blanks(dice, 4) + RandomDescription(dice);
  return line;
}

// Every form starts with a plus or a blank, the mark by which CompareOne counts continuation
// lines. They differ in whether a bar follows, whether a blank follows the bar, and whether any
// text is left.
std::string RandomContinuation(Dice& dice) {
  switch (dice.Below(9)) {
    case 0: return "+ " + RandomDescription(dice);
    case 1: return "+" + std::string(dice.Below(4), ' ') + RandomDescription(dice);
    case 2: return std::string(1 + dice.Below(5), ' ') + "| " + RandomDescription(dice);
    case 3: return std::string(1 + dice.Below(5), ' ') + "|" + RandomWord(dice, 20) + " " + RandomDescription(dice);
    case 4: return std::string(1 + dice.Below(8), ' ') + RandomDescription(dice);
    case 5: return std::string(1 + dice.Below(5), ' ') + "|";
    case 6: return std::string(1 + dice.Below(40), ' ');
    case 7: return "+";
    default: return "   |word z";
  }
}

// A line of 200 to 300 bytes, so that the 255-byte cuts of reading and of building are met.
std::string LongLine(Dice& dice, bool sizeDateInListing) {
  std::size_t target = 200 + dice.Below(101);
  std::string line;
  switch (dice.Below(5)) {
    case 0: line = "+ "; break;
    case 1: line = "   | "; break;
    // A run without a blank, so the 255-byte cut falls inside a word.
    case 2: line = RandomWord(dice, 10) + std::string(target, 'W'); return line.substr(0, target);
    default: line = RandomEntry(dice, sizeDateInListing) + " "; break;
  }
  while (line.size() < target) line += RandomWord(dice, 60) + Blanks(dice, 5);
  // The loop overshoots by up to a word and its blanks; cutting back keeps the length within 200
  // to 300, wherever the cut falls.
  return line.substr(0, target);
}

// Writes 0 to 23 lines: about 8 in 100 empty, 22 continuations, 8 long ones and the rest entries.
// The line ends vary too, since a lone LF belongs to the line while a lone CR ends it.
std::string RandomListing(Dice& dice, bool sizeDateInListing) {
  std::string bytes;
  std::size_t count = dice.Below(24);
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t kind = dice.Below(100);
    if (kind < 8) {
      // an empty line
    } else if (kind < 30) {
      bytes += RandomContinuation(dice);
    } else if (kind < 38) {
      bytes += LongLine(dice, sizeDateInListing);
    } else {
      bytes += RandomEntry(dice, sizeDateInListing);
    }
    bool last = i + 1 == count;
    std::size_t end = dice.Below(100);
    if (last && end < 20) continue;  // no line end after the last line
    if (end < 80) bytes += "\r\n";
    else if (end < 88) bytes += "\n";  // an ordinary byte of the line, not its end
    else if (end < 96) bytes += "\r";
    else bytes += "\r\n\n";
  }
  // Ctrl-Z ends the listing, so whatever follows it must leave no trace. The + 1 lets it also land
  // after the last byte.
  if (!bytes.empty() && dice.Chance(12)) bytes.insert(dice.Below(bytes.size() + 1), 1, '\x1A');
  return bytes;
}

// ---- one comparison ----------------------------------------------------------------------

// What the random listings reached, so that a generator that drifts into easy cases fails.
struct Reach {
  // The figures come from the model's result, not the program's, so they measure the listings even
  // where the two disagree.
  std::size_t lines = 0, entries = 0, continuations = 0, empties = 0, newEntries = 0;
  std::size_t missing = 0, foundOnDisk = 0, entriesCut = 0, descriptionLines = 0;
  std::size_t ctrlZ = 0, newfilesLists = 0;
};

// Compares two lists line by line and reports the first difference with its listing line.
bool SameList(const char* list, const std::vector<std::string>& expected,
              const std::vector<std::size_t>& sources, const std::vector<std::string>& lines,
              const std::string& actualBytes, const std::string& where) {
  // Whole bytes decide the result; the lists are split into lines only to describe a difference. A
  // missing or doubled line end therefore counts too.
  std::string expectedBytes = Joined(expected);
  if (expectedBytes == actualBytes) return true;
  std::vector<std::string> actual = SplitCrLf(actualBytes);
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  std::ostringstream why;
  why << where << ": " << list << " differs at its line " << at + 1 << "\n";
  // Entry n of sources is the index of the listing line behind expected line n. Nothing is printed
  // when the program wrote more lines than expected, or when the caller has no sources to give, as
  // for the log.
  if (at < sources.size()) {
    std::size_t source = sources[at];
    why << "  listing line " << source + 1 << ": \""
        << (source < lines.size() ? Escaped(lines[source]) : std::string("(after the last line)")) << "\"\n";
  }
  why << "  expected: " << (at < expected.size() ? "\"" + Escaped(expected[at]) + "\"" : "(no more lines)") << "\n";
  why << "  actual:   " << (at < actual.size() ? "\"" + Escaped(actual[at]) + "\"" : "(no more lines)");
  ADD_FAILURE() << why.str();
  return false;
}

// One listing through the program and through the model; false on any difference.
bool CompareOne(Dice& dice, std::uint32_t seed, int number, Reach& reach) {
  // Gives 1 in half of the runs, 0 in about 40 percent and 2 to 255 in about 10. Only 1 means that
  // the listing carries size and date, so the other values must all behave like 0.
  std::uint8_t flag = dice.Chance(50) ? 1 : (dice.Chance(80) ? 0 : static_cast<std::uint8_t>(2 + dice.Below(254)));
  static const std::vector<std::int32_t> kDays = {0, 7, 36500};
  std::int32_t days = dice.Pick(kDays);
  std::string listing = RandomListing(dice, flag == 1);
  std::string areaName = dice.Chance(10) ? std::string(30 + dice.Below(10), 'N') : RandomWord(dice, 20);
  std::uint16_t areaNumber = static_cast<std::uint16_t>(dice.Chance(80) ? 1 + dice.Below(9999) : dice.Below(65536));

  // The model and the program's clock must be set to the same moment, or every window and log time
  // would differ. The 2 in the clock is the weekday, Tuesday.
  const ref::Moment now = dice.Pick(kMoments);
  listing_test::ListingRun t;
  t.clock.now = {2026, 12, 22, 2, static_cast<std::uint16_t>(now.hour),
                 static_cast<std::uint16_t>(now.minute), static_cast<std::uint16_t>(now.second)};
  // Now and then the Newfiles list is closed: nothing may then be judged new or written there.
  const bool newfilesOpen = dice.Chance(90);
  if (newfilesOpen) t.OpenNewfiles(days);
  t.dir.Write("FILES.BBS", listing);
  std::filesystem::create_directories(t.dir / "files");
  std::map<std::string, ref::DiskFile> onDisk;  // by upper-case name
  if (flag != 1) {
    for (const PoolFile& file : kPool) {
      if (!dice.Chance(75)) continue;
      std::filesystem::path path = t.dir.Write("files/" + file.name, "");
      // Extends the file without writing its content, which keeps even the 3 GB entry cheap where
      // the file system stores holes.
      std::filesystem::resize_file(path, static_cast<std::uintmax_t>(file.facts.length));
      // Must come after the resize, which would otherwise set the modification time to the
      // present.
      SetModifiedNoon(path, file.facts.year, file.facts.month, file.facts.day);
      onDisk[Upper(file.name)] = file.facts;
    }
  }
  // The model gets this same text as its folder, and the look-up below cuts off exactly that many
  // characters to be left with the name.
  ShortString fileDir = ShortString(t.Host("files")) + "\\";

  ref::Area area;
  area.name = areaName;
  area.number = areaNumber;
  area.fileDir = fileDir.str();
  area.sizeDateInListing = flag;
  if (newfilesOpen) area.newfilesDays = days;
  ref::DiskLookup lookUp = [&](const std::string& path) -> std::optional<ref::DiskFile> {
    std::string name = path.substr(area.fileDir.size());
    // A host path ends at the first NUL, so such a name can match no file.
    if (name.find('\0') != std::string::npos) return std::nullopt;
    auto it = onDisk.find(Upper(name));
    if (it == onDisk.end()) return std::nullopt;
    return it->second;
  };
  ref::Output expected = ref::ProcessListing(listing, area, lookUp, now);
  reach.lines += expected.lines.size();
  for (const std::string& line : expected.lines) {
    if (line.empty()) ++reach.empties;
    else if (line[0] == ' ' || line[0] == '+') ++reach.continuations;
    else ++reach.entries;
  }
  for (const std::string& line : expected.allfiles) {
    // An entry line of exactly 255 bytes has met the limit of a ShortString. Description lines are
    // told apart by their leading blanks, 32 of them.
    if (line.size() == 255 && line[0] != ' ') ++reach.entriesCut;
    if (line.rfind(std::string(32, ' '), 0) == 0) ++reach.descriptionLines;
  }
  for (const std::string& line : expected.newfiles) {
    // First bytes from 0xB3 up are taken as frame characters. The cast is needed because a plain
    // char may be negative there and would pass the test.
    if (!line.empty() && line[0] != ' ' && static_cast<unsigned char>(line[0]) < 0xB3) ++reach.newEntries;
  }
  if (!expected.newfiles.empty()) ++reach.newfilesLists;
  reach.missing += expected.logTexts.size();
  if (listing.find('\x1A') != std::string::npos) ++reach.ctrlZ;

  lister::AreaTotals totals;
  totals.areaName = ShortString(areaName);
  totals.areaNumber = areaNumber;
  // No listing, however odd, may end the run, so a value here is a failure in itself.
  auto ended = testing_support::ExpectRunEnd([&] {
    lister::ProcessAreaListing(lister::WalkOf(t.run), t.Host("FILES.BBS"), fileDir, common::ListingFormatOf(flag), totals);
  });
  std::ostringstream where;
  where << "seed " << seed << ", listing " << number << " (flag " << int{flag}
        << ", days " << (newfilesOpen ? std::to_string(days) : std::string("none"))
        << ", clock " << now.hour << ":" << now.minute << ":" << now.second
        << ", listing bytes \"" << Escaped(listing) << "\")";
  if (ended) {
    ADD_FAILURE() << where.str() << ": the run ended: " << ended->report;
    return false;
  }
  bool same = SameList("Allfiles", expected.allfiles, expected.allfilesSource, expected.lines,
                       t.Allfiles(), where.str());
  // The call stands before && same, so this list is compared even after the first one differed.
  // The counters below do the same, and one failure shows everything that is wrong.
  same = SameList("Newfiles", expected.newfiles, expected.newfilesSource, expected.lines,
                  t.Newfiles(), where.str()) && same;
  auto counter = [&](const char* field, std::int64_t want, std::int64_t got) {
    if (want == got) return true;
    ADD_FAILURE() << where.str() << ": totals " << field << " expected " << want << ", actual " << got;
    return false;
  };
  same = counter("Bytes", expected.totals.bytes, totals.bytes) && same;
  same = counter("Files", expected.totals.files, totals.files) && same;
  same = counter("DownloadedBytes", expected.totals.downloadedBytes, totals.downloadedBytes) && same;
  same = counter("Downloads", expected.totals.downloads, totals.downloads) && same;

  std::string expectedLog;
  if (!expected.logTexts.empty()) {
    // The year appears as 126, which is 2026 less 1900. The heading is fixed text because all of
    // kMoments fall on this day.
    expectedLog = "\r\n----------  Tue 22 Dec 126, Lorvane v0.9\xE2\r\n";
    // The hour is filled with a blank, minutes and seconds with zeros: midnight gives "> ", then "
    // 0:00:00" and two blanks.
    std::string prefix = "> " + ref::PadLeft(ref::FormatInt(now.hour), 2) + ":" +
                         ref::PadLeftWith(ref::FormatInt(now.minute), 2, '0') + ":" +
                         ref::PadLeftWith(ref::FormatInt(now.second), 2, '0') + "  ";
    for (const std::string& text : expected.logTexts) expectedLog += prefix + text + "\r\n";
  }
  bool logExists = std::filesystem::exists(t.dir / "Lorvane.LOG");
  std::string actualLog = logExists ? t.Log() : "";
  if (flag != 1) {
    std::size_t found = 0;
    for (const std::string& line : expected.allfiles) {
      if (!line.empty() && line[0] != ' ' && line.find("MISSING") == std::string::npos) ++found;
    }
    reach.foundOnDisk += found;
  }
  // Without a missing file the log must not exist at all. If one is expected but absent, actualLog
  // is empty and SameList reports it.
  if (expectedLog.empty() && logExists) {
    ADD_FAILURE() << where.str() << ": a log was written without a missing file: \"" << Escaped(actualLog) << "\"";
    same = false;
  } else if (!expectedLog.empty()) {
    std::vector<std::size_t> noSources;
    same = SameList("Lorvane.LOG", SplitCrLf(expectedLog), noSources, expected.lines, actualLog, where.str()) && same;
  }
  return same;
}

TEST(ListingDifferential, RandomListingsMatchThePlainModel) {
  int listings = 0;
  int failed = 0;
  Reach reach;
  for (std::uint32_t seed : {20261222u, 1u, 4242u, 77777u}) {
    // Each seed starts afresh, so its listings do not depend on the other seeds. To reach listing
    // 7 of a seed, however, listings 1 to 6 must be generated first.
    Dice dice(seed);
    for (int number = 1; number <= 80; ++number) {
      ++listings;
      // The count rises only when a comparison fails, and FAIL leaves the test at the fifth, which
      // keeps the output short.
      if (!CompareOne(dice, seed, number, reach) && ++failed >= 5) {
        FAIL() << "stopped after 5 differing listings";
      }
    }
  }
  EXPECT_EQ(listings, 320);
  std::printf("%d listings, %zu lines: %zu entries (%zu cut at 255, %zu new, %zu missing, %zu on disk), "
              "%zu continuation, %zu empty; %zu description lines; %zu Ctrl-Z; %zu Newfiles lists\n",
              listings, reach.lines, reach.entries, reach.entriesCut, reach.newEntries, reach.missing,
              reach.foundOnDisk, reach.continuations, reach.empties, reach.descriptionLines,
              reach.ctrlZ, reach.newfilesLists);
  // These floors are part of the test: a change to the generator that no longer reaches the edges
  // fails here, though every comparison passes.
  EXPECT_GE(reach.lines, 3000u);
  EXPECT_GE(reach.entriesCut, 10u);
  EXPECT_GE(reach.newEntries, 100u);
  EXPECT_GE(reach.missing, 100u);
  EXPECT_GE(reach.foundOnDisk, 50u);
  EXPECT_GE(reach.continuations, 300u);
  EXPECT_GE(reach.ctrlZ, 10u);
}

// The pieces of the model where a slip would hide a fault of the program: checked here
// against the rules' own worked examples, so the model itself is held to the text.
TEST(ListingDifferential, ModelKeepsTheWorkedExamples) {
  ref::Area area;
  area.sizeDateInListing = 1;
  // The look-up can be null because size and date stand in the listing itself.
  ref::Output out = ref::ProcessListing(
      "EXAMPLE.ZIP 202574 02-01-93 [12] Example archive of text files\r\n", area, nullptr, kNow);
  ASSERT_EQ(out.allfiles.size(), 2u);
  // 202574 / 232 = 873 seconds, which is 14:33, and the counter 12 is filled with a zero to three
  // digits.
  EXPECT_EQ(out.allfiles[0], "EXAMPLE.ZIP    202574  02-01-93 [012] (2k4-14:33 / 14k4-02:02 / 19k2-01:30)");
  EXPECT_EQ(out.allfiles[1], std::string(32, ' ') + "Example archive of text files");
  EXPECT_EQ(ref::TransferTimes("1391999"), "(2k4-99:59 / 14k4-14:03 / 19k2-10:18)");
  EXPECT_EQ(ref::TransferTime(1'392'000, 232), "99:99");
  // All 32 bits set read as -1, while 2147483648 in decimal is one too many and counts as 0.
  // Blanks are allowed before a number but not after it.
  EXPECT_EQ(ref::ParseOrZero("$FFFFFFFF", 32), -1);
  EXPECT_EQ(ref::ParseOrZero("2147483648", 32), 0);
  EXPECT_EQ(ref::ParseOrZero("42 ", 32), 0);
  EXPECT_EQ(ref::ParseOrZero("  42", 32), 42);
  EXPECT_EQ(ref::ParseOrZero("-9223372036854775808", 64), INT64_MIN);
  std::string counterLine = "[70000] x";
  // Takes the counter and the blank after it off the line it is given, and returns it with its
  // brackets.
  EXPECT_EQ(ref::TakeDownloadCounter(counterLine), "[70000]");
  EXPECT_EQ(counterLine, "x");
  ref::Moment may23{1996, 5, 23, 23, 59, 59};
  // With seven days on 23 May, the 17th is still new and the 16th is not. The second argument
  // tells whether the month comes first, so 17-05-96 below is the same day.
  EXPECT_TRUE(ref::IsNewFile("05-17-96", true, 7, may23));
  EXPECT_FALSE(ref::IsNewFile("05-16-96", true, 7, may23));
  EXPECT_TRUE(ref::IsNewFile("17-05-96", false, 7, may23));
  EXPECT_TRUE(ref::IsNewFile("12-22-26", true, 1, kNow));
  EXPECT_FALSE(ref::IsNewFile("?\?-?\?-?\?", false, 36500, kNow));
  // 44 letters, a blank and one more make 46 characters, which no longer fit on one line.
  std::vector<std::string> wrapped = ref::DescriptionLines(std::string(44, 'a') + " b");
  ASSERT_EQ(wrapped.size(), 2u);
  EXPECT_EQ(ref::DescriptionLines(std::string(44, 'a')).size(), 1u);
  // The literal is split before the e because a hexadecimal escape would otherwise take it as
  // another digit.
  EXPECT_EQ(ref::ListingLines("a\r\nb\nc\rd\x1A" "e"), (std::vector<std::string>{"a", "b\nc", "d"}));
}

}  // namespace
