/*
 * Prepares code page 437 texts for HTML and script strings: ANSI control sequences are cut first,
 * then the export text writers do the escaping. A text without an escape character passes through
 * as the same view; otherwise the rest is gathered in a string of the caller's, which must live as
 * long as the view.
 */
#include "lister/exports/web_text.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "lister/exports/export_text.h"
#include "platform/console/cp437.h"

namespace lister {
namespace {

constexpr char kEscape = '\x1B';

// Where the control sequence that starts at `at` (ESC [) ends: after its final byte, or at
// the first byte that cannot belong to it.
std::size_t SequenceEnd(std::string_view text, std::size_t at) {
  // Starts behind ESC and "[". In ESC[1;33m the parameters "1;33" are skipped and "m" ends the
  // sequence.
  std::size_t i = at + 2;
  while (i < text.size() && text[i] >= 0x30 && text[i] <= 0x3F) ++i;  // parameters
  while (i < text.size() && text[i] >= 0x20 && text[i] <= 0x2F) ++i;  // intermediates
  if (i < text.size() && text[i] >= 0x40 && text[i] <= 0x7E) ++i;     // the final byte
  return i;
}

}  // namespace

std::string_view WithoutAnsi(std::string_view text, std::string& storage) {
  if (text.empty()) return text;  // an empty view may have no data at all
  const void* first = std::memchr(text.data(), kEscape, text.size());
  if (first == nullptr) return text;
  storage.clear();
  std::size_t from = 0;
  for (std::size_t at = static_cast<std::size_t>(static_cast<const char*>(first) - text.data());
       at < text.size(); ++at) {
    // An escape character that no "[" follows stays in the text.
    if (text[at] != kEscape || at + 1 >= text.size() || text[at + 1] != '[') continue;
    storage.append(text.substr(from, at - from));
    from = SequenceEnd(text, at);
    // The loop adds one again, so a sequence directly behind this one is found as well.
    at = from - 1;
  }
  storage.append(text.substr(from));
  return storage;
}

void WriteWebText(dos::OutputFile& out, std::string_view cp437) {
  std::string storage;
  WriteHtmlText(out, WithoutAnsi(cp437, storage));
}

std::string WebText(std::string_view cp437) {
  std::string storage;
  return HtmlText(WithoutAnsi(cp437, storage));
}

void WriteScriptText(dos::OutputFile& out, std::string_view cp437) {
  std::string storage;
  WriteJsonText(out, WithoutAnsi(cp437, storage));
}

std::size_t ScriptTextSize(std::string_view cp437) {
  // Built once, on the first call: the length of each byte's glyph, and 2 for a quote or
  // backslash, which get a backslash before them.
  static const std::array<std::uint8_t, 256> sizes = [] {
    std::array<std::uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
      table[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(console::Cp437Glyph(static_cast<std::uint8_t>(b)).size());
    }
    table['"'] = 2;
    table['\\'] = 2;
    return table;
  }();
  // Counts one byte for each character, then adds what a longer one takes beyond that: a quote
  // adds 1.
  std::size_t size = cp437.size();
  std::size_t at = 0;
  // Eight plain bytes (printable ASCII, no quote or backslash) at a time take a byte each.
  for (; at + 8 <= cp437.size(); at += 8) {
    std::uint64_t v;
    std::memcpy(&v, cp437.data() + at, sizeof v);
    constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
    // Marks the high bit of a byte that is 0; the XOR below turns a byte equal to the wanted
    // character into 0. A borrow can also mark a neighbour of a real match, which does no harm,
    // since the table then gives the exact sizes of all eight.
    const auto zeroIn = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
    const std::uint64_t odd = (v & kHighs) | ((v - kOnes * 0x20) & ~v & kHighs) | zeroIn(v ^ (kOnes * 0x7F)) |
                              zeroIn(v ^ (kOnes * '"')) | zeroIn(v ^ (kOnes * '\\'));
    if (odd == 0) continue;
    for (std::size_t i = at; i < at + 8; ++i) size += sizes[static_cast<std::uint8_t>(cp437[i])] - 1u;
  }
  for (; at < cp437.size(); ++at) size += sizes[static_cast<std::uint8_t>(cp437[at])] - 1u;
  return size;
}

bool IsBlankText(std::string_view cp437) {
  std::string storage;
  return TrimBlanks(WithoutAnsi(cp437, storage)).empty();
}

}  // namespace lister
