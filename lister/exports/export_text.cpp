/*
 * Turns code page 437 text, host paths, numbers and dates into the bytes that go into JSON and
 * HTML output. The code page 437 writers share one loop, which looks bytes up in a 256-entry table
 * of ready UTF-8 pieces, one table per format, and passes runs of plain ASCII eight bytes at a
 * time. Host paths are checked sequence by sequence instead, since they may already be UTF-8.
 * Table-driven text, integers and dates are formatted straight into room reserved in the output
 * file, then committed at their real length.
 */
#include "lister/exports/export_text.h"

#include <array>
#include <cstdint>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "common/text_helpers.h"
#include "platform/console/cp437.h"

namespace lister {
namespace {

// What one input byte becomes. Seven bytes and a length make eight in all; the longest HTML
// reference below takes six.
struct Piece {
  char bytes[7] = {};
  std::uint8_t length = 0;
};
using PieceTable = std::array<Piece, 256>;

// Pre: text has at most seven bytes, the room in Piece.
Piece Literal(std::string_view text) {
  Piece p;
  std::memcpy(p.bytes, text.data(), text.size());
  p.length = static_cast<std::uint8_t>(text.size());
  return p;
}

// Starts from the glyph of each byte, then replaces those with a meaning in the target format. A
// character replaced here must also be in the `escaped` list of the matching WriteThrough call, or
// the eight-byte path would let it out unescaped.
PieceTable MakeTable(bool html) {
  PieceTable table;
  for (int b = 0; b < 256; ++b) {
    table[static_cast<std::size_t>(b)] = Literal(console::Cp437Glyph(static_cast<std::uint8_t>(b)));
  }
  if (html) {
    table['&'] = Literal("&amp;");
    table['<'] = Literal("&lt;");
    table['>'] = Literal("&gt;");
    table['"'] = Literal("&quot;");
    table['\''] = Literal("&#39;");
  } else {
    table['"'] = Literal("\\\"");
    table['\\'] = Literal("\\\\");
  }
  return table;
}

// Built on first use; the language makes that happen once even when two threads ask together.
const PieceTable& JsonTable() {
  static const PieceTable table = MakeTable(false);
  return table;
}
const PieceTable& HtmlTable() {
  static const PieceTable table = MakeTable(true);
  return table;
}

// Converted in chunks whose worst case fits the output's reserve.
constexpr std::size_t kChunk = dos::OutputFile::kReserveLimit / 8;

// Times a byte value, this repeats it in all eight bytes: kOnes * 0x20 is 0x2020202020202020.
constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighs = 0x8080808080808080;

// High bit of each byte of x that is zero (exact when no byte above it borrows, which only a
// zero byte makes: enough to say "none").
constexpr std::uint64_t ZeroBytes(std::uint64_t x) { return (x - kOnes) & ~x & kHighs; }

// Whether eight bytes are all printable ASCII (0x20-0x7E) and none is one of `escaped`:
// they then come out exactly as they are.
template <char... escaped>
bool PlainEight(const char* at) {
  std::uint64_t v;
  // Copied rather than cast, as the text may start at any alignment. Byte order does not matter:
  // the result only says whether some byte is bad.
  std::memcpy(&v, at, sizeof v);
  std::uint64_t bad = v & kHighs;                         // 0x80-0xFF
  // 0x1F - 0x20 wraps to 0xFF and sets the high bit, 0x20 - 0x20 gives 0 and does not.
  bad |= (v - kOnes * 0x20) & ~v & kHighs;                // below 0x20
  bad |= ZeroBytes(v ^ (kOnes * 0x7F));                   // 0x7F
  ((bad |= ZeroBytes(v ^ (kOnes * static_cast<std::uint8_t>(escaped)))), ...);
  return bad == 0;
}

// A block that fails the test moves on by one byte only, through the table, and is then tried
// again: with a quote at offset 5, six bytes go singly before a block can pass.
template <char... escaped>
void WriteThrough(dos::OutputFile& out, std::string_view text, const PieceTable& table) {
  while (!text.empty()) {
    std::string_view chunk = text.substr(0, kChunk);
    text.remove_prefix(chunk.size());
    // Eight bytes of room per input byte cover both paths: a block writes eight for eight, a piece
    // writes seven for one.
    char* start = out.Reserve(chunk.size() * 8);
    char* at = start;
    const char* from = chunk.data();
    const char* end = from + chunk.size();
    while (from < end) {
      // Most text is plain ASCII: eight bytes at a time go through as they are.
      if (end - from >= 8 && PlainEight<escaped...>(from)) {
        std::memcpy(at, from, 8);
        at += 8;
        from += 8;
        continue;
      }
      const Piece& p = table[static_cast<std::uint8_t>(*from++)];
      // The whole piece copied whatever its length: one move instead of a loop.
      std::memcpy(at, p.bytes, sizeof p.bytes);
      // Moves on by the real length, so the next piece overwrites the spare bytes.
      at += p.length;
    }
    out.Commit(static_cast<std::size_t>(at - start));
  }
}

// "YYYY-MM-DD" at out.
void PutIsoDate(char* out, unsigned year, unsigned month, unsigned day) {
  common::PutTwoDigits(out, year / 100);
  common::PutTwoDigits(out + 2, year);
  out[4] = '-';
  common::PutTwoDigits(out + 5, month);
  out[7] = '-';
  common::PutTwoDigits(out + 8, day);
}

}  // namespace

void WriteJsonText(dos::OutputFile& out, std::string_view cp437) {
  WriteThrough<'"', '\\'>(out, cp437, JsonTable());
}

// Walks the bytes once; `continuation` also checks the end, so a sequence cut short there counts
// as malformed.
void WriteJsonHostText(dos::OutputFile& out, std::string_view bytes) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  auto continuation = [&](std::size_t i) { return i < bytes.size() && (byte(i) & 0xC0) == 0x80; };
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char c = byte(i);
    if (c < 0x80) {
      if (c == '"' || c == '\\') {
        out.Put('\\');
        out.Put(static_cast<char>(c));
      } else if (c < 0x20 || c == 0x7F) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", c);
        out.Write(escape);
      } else {
        out.Put(static_cast<char>(c));
      }
      ++i;
      continue;
    }
    // The length of a well-formed sequence starting here (no overlong form, no surrogate,
    // nothing past U+10FFFF), or 0.
    std::size_t length = 0;
    // 0xC0 and 0xC1 could only start overlong forms, so two-byte sequences begin at 0xC2.
    if (c >= 0xC2 && c <= 0xDF && continuation(i + 1)) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF && continuation(i + 1) && continuation(i + 2)) {
      const unsigned char next = byte(i + 1);
      if (!(c == 0xE0 && next < 0xA0) && !(c == 0xED && next >= 0xA0)) length = 3;
    } else if (c >= 0xF0 && c <= 0xF4 && continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
      const unsigned char next = byte(i + 1);
      if (!(c == 0xF0 && next < 0x90) && !(c == 0xF4 && next >= 0x90)) length = 4;
    }
    if (length == 0) {
      // Only the one byte is replaced and the next is looked at afresh: C3 41 gives U+FFFD and
      // then "A".
      out.Write("\xEF\xBF\xBD");
      ++i;
    } else {
      out.Write(bytes.substr(i, length));
      i += length;
    }
  }
}

void WriteHtmlText(dos::OutputFile& out, std::string_view cp437) {
  WriteThrough<'&', '<', '>', '"', '\''>(out, cp437, HtmlTable());
}

std::string HtmlText(std::string_view cp437) {
  std::string text;
  for (char c : cp437) {
    const Piece& p = HtmlTable()[static_cast<std::uint8_t>(c)];
    text.append(p.bytes, p.length);
  }
  return text;
}

void WriteInteger(dos::OutputFile& out, std::int64_t value) {
  // The longest value, the lowest int64, takes 20 characters, so the conversion cannot run out of
  // room.
  char* at = out.Reserve(24);
  out.Commit(static_cast<std::size_t>(std::to_chars(at, at + 24, value).ptr - at));
}

void WriteIsoDate(dos::OutputFile& out, const CalendarDate& date) {
  PutIsoDate(out.Reserve(10), date.year, date.month, date.day);
  out.Commit(10);
}

std::string MomentText(const dos::LocalDateTime& at, char between, bool withSeconds) {
  // Exactly the full form with seconds and no terminator; the string is built by length, 16
  // leaving off ":SS".
  char text[19];
  PutIsoDate(text, at.year, at.month, at.day);
  text[10] = between;
  common::PutTwoDigits(text + 11, at.hour);
  text[13] = ':';
  common::PutTwoDigits(text + 14, at.minute);
  text[16] = ':';
  common::PutTwoDigits(text + 17, at.second);
  return std::string(text, withSeconds ? 19 : 16);
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view TrimBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace lister
