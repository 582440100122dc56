#pragma once
// The tests' one model of the list format: a slow, literal model of the listing rules, kept
// apart from the program's optimised code so that the two can be compared on random listings,
// and the pieces (entry lines, transfer times, area boxes) that other tests build their
// expected lists from. Every step works on a std::string and cuts it at 255 characters
// wherever the original text type would, one small loop at a time; the aim is to be
// obviously right, never fast. Nothing here calls the program's own helpers.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace reference_listing {

constexpr std::size_t kMaxLength = 255;

inline std::string Cut(std::string text) {
  if (text.size() > kMaxLength) text.resize(kMaxLength);
  return text;
}

inline std::string PadLeftWith(const std::string& text, std::size_t width, char fill) {
  std::string result = text;
  while (result.size() < width) result = Cut(std::string(1, fill) + result);
  return result;
}

inline std::string PadLeft(const std::string& text, std::size_t width) {
  return PadLeftWith(text, width, ' ');
}

inline std::string PadRight(const std::string& text, std::size_t width) {
  std::string result = text;
  while (result.size() < width) result = Cut(result + ' ');
  return result;
}

inline std::string FirstWord(const std::string& text) {
  std::string word;
  for (char c : text) {
    if (c == ' ') break;
    word += c;
  }
  return word;
}

// The word goes; the blank after it stays in front of the text.
inline std::string TakeFirstWord(std::string& text) {
  std::string word = FirstWord(text);
  text.erase(0, word.size());
  return word;
}

inline std::string TakeLeadingBlanks(std::string& text) {
  std::string blanks;
  while (!text.empty() && text[0] == ' ') {
    blanks += ' ';
    text.erase(0, 1);
  }
  return blanks;
}

inline void TrimLeft(std::string& text) { TakeLeadingBlanks(text); }

inline bool HoldsNonBlank(const std::string& text) {
  for (char c : text) {
    if (c != ' ') return true;
  }
  return false;
}

inline std::string FormatInt(std::int64_t value) {
  if (value == 0) return "0";
  bool negative = value < 0;
  // Through unsigned, so the lowest value keeps its magnitude.
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value)
                                     : static_cast<std::uint64_t>(value);
  std::string digits;
  while (magnitude != 0) {
    digits = std::string(1, static_cast<char>('0' + magnitude % 10)) + digits;
    magnitude /= 10;
  }
  return negative ? "-" + digits : digits;
}

// The number grammar: blanks, an optional sign, decimal digits or "$" and hex digits, and
// nothing else; `bits` is 32 or 64. Invalid text gives nothing.
inline std::optional<std::int64_t> ParseInt(const std::string& text, int bits) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::uint64_t highBit = std::uint64_t{1} << (bits - 1);
  const std::uint64_t allBits = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
  if (i < text.size() && text[i] == '$') {
    ++i;
    if (i == text.size()) return std::nullopt;
    std::uint64_t pattern = 0;
    for (; i < text.size(); ++i) {
      char c = text[i];
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (digit < 0) return std::nullopt;
      if (pattern > (allBits >> 4)) return std::nullopt;  // a 33rd / 65th significant bit
      pattern = pattern * 16 + static_cast<std::uint64_t>(digit);
    }
    // Read as a signed pattern of `bits` bits, then negated by a minus (wrapping).
    std::int64_t value = static_cast<std::int64_t>(pattern);
    if (bits == 32 && pattern >= highBit) value = static_cast<std::int64_t>(pattern) - (std::int64_t{1} << 32);
    if (negative) {
      std::uint64_t neg = 0 - static_cast<std::uint64_t>(value);
      value = static_cast<std::int64_t>(neg);
      if (bits == 32) {
        std::uint64_t low = neg & allBits;
        value = low >= highBit ? static_cast<std::int64_t>(low) - (std::int64_t{1} << 32)
                               : static_cast<std::int64_t>(low);
      }
    }
    return value;
  }
  if (i == text.size()) return std::nullopt;
  std::uint64_t magnitude = 0;
  const std::uint64_t limit = negative ? highBit : highBit - 1;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (magnitude > (limit - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

inline std::int64_t ParseOrZero(const std::string& text, int bits) {
  return ParseInt(text, bits).value_or(0);
}

inline std::string WithoutLeadingBlanks(std::string text) {
  TrimLeft(text);
  return text;
}

// The frame of the three transfer times, at 2400, 14400 and 19200 baud.
inline std::string TimesFrame(const std::string& at2k4, const std::string& at14k4,
                              const std::string& at19k2) {
  return Cut("(2k4-" + at2k4 + " / 14k4-" + at14k4 + " / 19k2-" + at19k2 + ")");
}

inline std::string TransferTime(std::int64_t size, std::int64_t rate) {
  std::int64_t seconds = size / rate;
  if (seconds >= 6000 || seconds < 0) return "99:99";
  return PadLeftWith(FormatInt(seconds / 60), 2, '0') + ":" +
         PadLeftWith(FormatInt(seconds % 60), 2, '0');
}

inline std::string TransferTimes(const std::string& sizeText) {
  std::int64_t size = ParseOrZero(WithoutLeadingBlanks(sizeText), 64);
  return TimesFrame(TransferTime(size, 232), TransferTime(size, 1650), TransferTime(size, 2250));
}

// An entry line: the name filled to 12, the size to 7, then date, counter and times.
inline std::string EntryLine(const std::string& name, const std::string& size, const std::string& date,
                             const std::string& counter, const std::string& times) {
  return Cut(PadRight(name, 12) + "  " + PadLeft(size, 7) + "  " + date + " " + counter + " " + times);
}

// A description or re-indented continuation line: its text starts in column 33.
inline std::string Indented(const std::string& text) { return Cut(std::string(32, ' ') + text); }

inline std::string TakeDownloadCounter(std::string& rest) {
  if (rest.empty() || rest[0] != '[') return "[000]";
  std::string inside;
  std::size_t close = rest.find(']');
  if (close != std::string::npos) inside = rest.substr(1, close - 1);
  TakeFirstWord(rest);
  TrimLeft(rest);
  return Cut("[" + PadLeftWith(inside, 3, '0') + "]");
}

inline std::string FormatContinuationLine(const std::string& line) {
  if (line[0] == '+') {
    std::string rest = line.substr(1);
    TrimLeft(rest);
    return Indented(rest);
  }
  std::string rest = line;
  TrimLeft(rest);
  if (rest.empty() || rest[0] != '|') return line;
  TakeFirstWord(rest);
  TrimLeft(rest);
  return Indented(rest);
}

inline std::vector<std::string> DescriptionLines(std::string description) {
  std::vector<std::string> lines;
  while (HoldsNonBlank(description)) {
    TrimLeft(description);
    std::string line = Indented(TakeFirstWord(description));
    for (;;) {
      std::size_t blanks = 0;
      while (blanks < description.size() && description[blanks] == ' ') ++blanks;
      std::string word = FirstWord(description.substr(blanks));
      if (word.empty() || line.size() + blanks + word.size() >= 77) break;
      line = Cut(line + description.substr(0, blanks + word.size()));
      description.erase(0, blanks + word.size());
    }
    lines.push_back(line);
  }
  return lines;
}

struct Totals {
  std::int64_t bytes = 0;
  std::int64_t files = 0;
  std::int64_t downloadedBytes = 0;
  std::int64_t downloads = 0;
};

// Sums wrap in two's complement.
inline std::int64_t WrapAdd(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
inline std::int64_t WrapMul(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

inline void AddEntryToTotals(Totals& totals, const std::string& sizeText,
                             const std::string& counterText) {
  std::int64_t size = ParseOrZero(WithoutLeadingBlanks(sizeText), 64);
  std::int64_t count = ParseOrZero(counterText.substr(1, counterText.size() - 2), 64);
  if (count < 0) count = 0;
  totals.bytes = WrapAdd(totals.bytes, size);
  totals.files += 1;
  totals.downloadedBytes = WrapAdd(totals.downloadedBytes, WrapMul(count, size));
  totals.downloads = WrapAdd(totals.downloads, count);
}

struct Moment {
  int year, month, day, hour, minute, second;
};

inline std::int64_t SecondsCount(std::int64_t year, int month, std::int64_t day, int hour,
                                 int minute, int second) {
  static const int kDaysBeforeMonth[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  if (year < 1970) year += 100;
  return (year - 1970) * 31'536'000 + std::int64_t{kDaysBeforeMonth[month]} * 86'400 +
         day * 86'400 + hour * 3'600 + minute * 60 + second;
}

inline bool IsNewFile(const std::string& date, bool monthFirst, std::int32_t days, const Moment& now) {
  auto group = [&](std::size_t from) {
    return from < date.size() ? date.substr(from, 2) : std::string();
  };
  // The fields of the date record are unsigned 16-bit.
  auto field = [](std::int64_t value) { return static_cast<std::uint16_t>(value); };
  std::uint16_t first = field(ParseOrZero(group(0), 32));
  std::uint16_t second = field(ParseOrZero(group(3), 32));
  std::uint16_t year = field(1900 + ParseOrZero(group(6), 32));
  std::uint16_t month = monthFirst ? first : second;
  std::uint16_t day = monthFirst ? second : first;
  if (month < 1 || month > 12) return false;
  std::int64_t fileCount = SecondsCount(year, month, day, 0, 0, 0);
  std::int64_t nowCount = SecondsCount(now.year, now.month, now.day, now.hour, now.minute, now.second);
  std::int64_t threshold = nowCount - std::int64_t{days} * 60 * 60 * 24;
  return threshold < fileCount;
}

// The header box around the texts of its title line: the area number as shown (four digits
// at least) and the name field (29 wide at least).
inline std::vector<std::string> AreaHeaderBox(const std::string& numberText, const std::string& nameField) {
  auto rule = [](char a, char j, char z) {
    return std::string(1, a) + std::string(6, '\xCD') + j + std::string(31, '\xCD') + j +
           std::string(22, '\xCD') + j + std::string(15, '\xCD') + z;
  };
  std::string title =
      "\xB3 " + numberText + " \xB3 " + nameField + " \xB3 FileRequest Possible \xB3 Free Download \xB3";
  return {"", rule('\xD5', '\xD1', '\xB8'), Cut(title), rule('\xC6', '\xCF', '\xB5'), ""};
}

inline std::vector<std::string> AreaHeader(const std::string& name, std::uint16_t number) {
  return AreaHeaderBox(PadLeftWith(FormatInt(number), 4, '0'), PadRight(name, 29));
}

// The footer box around the two texts of its totals line, as they stand there.
inline std::vector<std::string> AreaFooterBox(const std::string& left, const std::string& right) {
  auto rule = [](char a, char j, char z) {
    return std::string(1, a) + std::string(30, '\xCD') + j + std::string(46, '\xCD') + z;
  };
  std::string line = "\xB3 " + left + " \xB3 " + right + " \xB3";
  return {"", rule('\xC6', '\xD1', '\xB5'), Cut(line), rule('\xD4', '\xCF', '\xBE'), ""};
}

// The footer of figures already cut to kilobytes.
inline std::vector<std::string> AreaFooterOfKbytes(std::int64_t kbytes, std::int64_t files,
                                                   std::int64_t downloadedKbytes, std::int64_t downloads) {
  std::string left = FormatInt(kbytes) + " kbytes in " + FormatInt(files) + " files";
  std::string right = FormatInt(downloadedKbytes) + " downloaded kbytes in " + FormatInt(downloads) + " downloads";
  return AreaFooterBox(PadRight(left, 28), PadLeft(right, 44));
}

inline std::vector<std::string> AreaFooter(const Totals& totals) {
  return AreaFooterOfKbytes(totals.bytes / 1024, totals.files, totals.downloadedBytes / 1024, totals.downloads);
}

// Lines joined, each with CR LF, as a list file holds them.
inline std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// Lines of a listing: up to each CR, an LF right after a CR belonging to the line end, at
// most 255 bytes kept, and nothing read from a Ctrl-Z on.
inline std::vector<std::string> ListingLines(const std::string& bytes) {
  std::string text = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::string line;
    while (at < text.size() && text[at] != '\r') {
      if (line.size() < kMaxLength) line += text[at];
      ++at;
    }
    lines.push_back(line);
    if (at < text.size()) {
      ++at;
      if (at < text.size() && text[at] == '\n') ++at;
    }
  }
  return lines;
}

struct DiskFile {
  std::int64_t length;
  int day, month, year;
};

// The size and date of a file of the area's folder, found by the path's name part.
using DiskLookup = std::function<std::optional<DiskFile>(const std::string& path)>;

struct Output {
  std::vector<std::string> allfiles;
  std::vector<std::size_t> allfilesSource;  // index of the listing line behind each line
  std::vector<std::string> newfiles;
  std::vector<std::size_t> newfilesSource;
  std::vector<std::string> logTexts;  // event texts, without the time prefix
  Totals totals;
  std::vector<std::string> lines;  // the listing lines as read
};

struct Area {
  std::string name;
  std::uint16_t number = 0;
  std::string fileDir;
  std::uint8_t sizeDateInListing = 1;
  std::optional<std::int32_t> newfilesDays;  // nothing: the Newfiles list is closed
};

inline Output ProcessListing(const std::string& listingBytes, const Area& area,
                             const DiskLookup& lookUp, const Moment& now) {
  Output out;
  out.lines = ListingLines(listingBytes);
  Totals newTotals;
  bool newHeaderWritten = false;
  auto all = [&](const std::string& line, std::size_t source) {
    out.allfiles.push_back(line);
    out.allfilesSource.push_back(source);
  };
  auto fresh = [&](const std::string& line, std::size_t source) {
    out.newfiles.push_back(line);
    out.newfilesSource.push_back(source);
  };
  for (std::size_t index = 0; index < out.lines.size(); ++index) {
    std::string line = out.lines[index];
    if (line.empty()) {
      all("", index);
      continue;
    }
    if (line[0] == ' ' || line[0] == '+') {
      all(FormatContinuationLine(line), index);
      continue;
    }
    std::string name, size, date, counter;
    bool monthFirst = area.sizeDateInListing == 1;
    if (monthFirst) {
      name = PadRight(TakeFirstWord(line), 12);
      TrimLeft(line);
      size = PadLeft(TakeFirstWord(line), 7);
      TrimLeft(line);
      date = TakeFirstWord(line);
      TrimLeft(line);
      counter = TakeDownloadCounter(line);
    } else {
      std::string word = TakeFirstWord(line);
      TrimLeft(line);
      std::string path = Cut(area.fileDir + word);
      std::optional<DiskFile> file = lookUp(path);
      if (file) {
        size = PadLeft(FormatInt(file->length), 7);
        date = PadLeftWith(FormatInt(file->day), 2, '0') + "-" +
               PadLeftWith(FormatInt(file->month), 2, '0') + "-" +
               PadLeftWith(FormatInt(file->year % 100), 2, '0');
      } else {
        size = "MISSING";
        date = "?\?-?\?-?\?";
        out.logTexts.push_back(Cut("Missing file found: " + path));
      }
      name = PadRight(word, 12);
      counter = TakeDownloadCounter(line);
    }
    std::string entry = EntryLine(name, size, date, counter, TransferTimes(size));
    all(entry, index);
    for (const std::string& text : DescriptionLines(line)) all(text, index);
    if (area.newfilesDays && IsNewFile(date, monthFirst, *area.newfilesDays, now)) {
      if (!newHeaderWritten) {
        newHeaderWritten = true;
        for (const std::string& text : AreaHeader(area.name, area.number)) fresh(text, index);
      }
      fresh(entry, index);
      for (const std::string& text : DescriptionLines(line)) fresh(text, index);
      AddEntryToTotals(newTotals, size, counter);
    }
    AddEntryToTotals(out.totals, size, counter);
  }
  if (newHeaderWritten) {
    for (const std::string& text : AreaFooter(newTotals)) fresh(text, out.lines.size());
  }
  return out;
}

// The frames of both lists: the banner on top and the statistics box at the end.

inline const std::string kGeneratedBy = "This Allfiles was generated by Lorvane v0.9\xE2";

// Two end characters around 77 copies of the fill.
inline std::string BannerRule(char end, char fill) { return end + std::string(77, fill) + end; }

// 0xDB, a blank, the text centred in 75 (an odd blank behind), a blank, 0xDB. A text longer
// than 75 stands whole, longer than a list line's 255 too.
inline std::string Framed(const std::string& text) {
  std::string centred = text;
  if (text.size() < 75) {
    std::size_t spare = 75 - text.size();
    centred = std::string(spare / 2, ' ') + text + std::string(spare - spare / 2, ' ');
  }
  return "\xDB " + centred + " \xDB";
}

inline std::vector<std::string> TopBanner(const std::string& system, const std::string& date) {
  return {BannerRule('\xDB', '\xDF'), Framed(system + " created this Allfiles on " + date),
          BannerRule('\xDB', '\xC4'), Framed(kGeneratedBy), BannerRule('\xDB', '\xDC'),
          BannerRule('\xDF', ' ')};
}

// The figures as the statistics box shows them.
struct BoxFigures {
  std::string system;
  std::string mbytes, files, downloadedMbytes, downloads, calls, users;
};

inline std::vector<std::string> StatisticsBox(const BoxFigures& f) {
  const std::string r = f.system + " reports ";
  return {"",
          BannerRule('\xDC', ' '),
          BannerRule('\xDB', '\xDF'),
          Framed(r + f.mbytes + " mbytes available in " + f.files + " files"),
          Framed(r + f.downloadedMbytes + " mbytes downloaded in " + f.downloads + " downloads"),
          BannerRule('\xDB', '\xC4'),
          Framed(r + f.calls + " system calls"),
          Framed(r + f.users + " users"),
          BannerRule('\xDB', '\xC4'),
          Framed(kGeneratedBy),
          BannerRule('\xDB', '\xDC')};
}

}  // namespace reference_listing
