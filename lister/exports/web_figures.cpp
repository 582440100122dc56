/*
 * Turns counts and byte sizes into readable text. Two helpers write characters at a given position
 * and return the new end: the string versions run them on a local array, the Write versions on
 * space reserved in the output file, of which they commit just the bytes used. The HTML writers
 * are put together from these.
 */
#include "lister/exports/web_figures.h"

#include <array>
#include <algorithm>
#include <charconv>
#include <string_view>

namespace lister {
namespace {

// Puts the grouped digits of value at `at`; returns the end. 27 bytes are enough.
char* PutGrouped(char* at, std::int64_t value) {
  // The longest value, -9223372036854775808, has 20 characters, and 6 commas bring it to 26.
  std::array<char, 24> digits;
  char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  const char* from = digits.data();
  if (*from == '-') *at++ = *from++;
  auto count = static_cast<std::size_t>(end - from);
  for (std::size_t i = 0; i < count; ++i) {
    // A comma goes before a digit when the digits still to come, itself included, are a multiple
    // of 3: 1295 gets one at i = 1, where 3 are left.
    if (i > 0 && (count - i) % 3 == 0) *at++ = ',';
    *at++ = from[i];
  }
  return at;
}

constexpr std::array<const char*, 6> kUnits = {"KB", "MB", "GB", "TB", "PB", "EB"};

// Puts the readable size at `at`; returns the end. 32 bytes are enough.
char* PutReadableSize(char* at, std::int64_t bytes) {
  // Negative sizes end here too, so the unsigned arithmetic below sees nothing under 1,024.
  if (bytes < 1024) {
    at = PutGrouped(at, bytes);
    const std::string_view unit = bytes == 1 ? " byte" : " bytes";
    return std::copy(unit.begin(), unit.end(), at);
  }
  const auto value = static_cast<std::uint64_t>(bytes);
  // The unit moves up while the value reaches 1 of the next one: 1,048,576 >> 20 is 1 and gives
  // MB, while 1,048,575 stays at 1,023 KB.
  std::size_t unit = 0;
  while (unit + 1 < kUnits.size() && value >> (10 * (unit + 2)) != 0) ++unit;
  const unsigned shift = 10 * static_cast<unsigned>(unit + 1);
  const std::uint64_t whole = value >> shift;
  at = PutGrouped(at, static_cast<std::int64_t>(whole));
  // 1,590 bytes are 1 KB and a rest of 566; 5,660 >> 10 is 5, so the text is "1.5 KB".
  if (whole < 100) {
    // The remainder is below 2^60, so ten times it stays within 64 bits.
    const std::uint64_t rest = value & ((std::uint64_t{1} << shift) - 1);
    *at++ = '.';
    *at++ = static_cast<char>('0' + (rest * 10 >> shift));
  }
  *at++ = ' ';
  *at++ = kUnits[unit][0];
  *at++ = 'B';
  return at;
}

}  // namespace

std::string GroupedCount(std::int64_t value) {
  std::array<char, 32> text;
  return std::string(text.data(), PutGrouped(text.data(), value));
}

void WriteGroupedCount(dos::OutputFile& out, std::int64_t value) {
  char* at = out.Reserve(32);
  out.Commit(static_cast<std::size_t>(PutGrouped(at, value) - at));
}

std::string ReadableSize(std::int64_t bytes) {
  std::array<char, 40> text;
  return std::string(text.data(), PutReadableSize(text.data(), bytes));
}

void WriteReadableSize(dos::OutputFile& out, std::int64_t bytes) {
  char* at = out.Reserve(40);
  out.Commit(static_cast<std::size_t>(PutReadableSize(at, bytes) - at));
}

void WriteSizeAttributes(dos::OutputFile& out, std::int64_t bytes) {
  out.Write(" title=\"");
  WriteGroupedCount(out, bytes);
  out.Write(bytes == 1 ? " byte\" data-bytes=\"" : " bytes\" data-bytes=\"");
  char* at = out.Reserve(24);
  out.Commit(static_cast<std::size_t>(std::to_chars(at, at + 24, bytes).ptr - at));
  out.Put('"');
}

void WriteSizeElement(dos::OutputFile& out, std::int64_t bytes) {
  out.Write("<span class=\"size\"");
  WriteSizeAttributes(out, bytes);
  out.Put('>');
  WriteReadableSize(out, bytes);
  out.Write("</span>");
}

void CountItem(dos::OutputFile& out, std::int64_t value, std::string_view one, std::string_view many) {
  out.Write("<li><b>");
  WriteGroupedCount(out, value);
  out.Write("</b> ");
  out.Write(value == 1 ? one : many);
  out.Write("</li>");
}

}  // namespace lister
