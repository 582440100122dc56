#pragma once
// Code page 437 texts of the BBS as UTF-8 for the exports, with the full table (box drawing,
// accents, and bytes 1-31 and 127 as their PC glyphs), escaped for where they go.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/output_file.h"
#include "lister/lists/new_file_window.h"
#include "platform/dos/clock.h"

namespace lister {

// The text inside a JSON string (without the quotes). No control character can come out:
// every byte has a printable glyph.
void WriteJsonText(dos::OutputFile& out, std::string_view cp437);

// A host path (bytes of the Linux file system, not code page 437) inside a JSON string: UTF-8
// as it stands, a byte that is not part of UTF-8 as U+FFFD, control characters escaped.
void WriteJsonHostText(dos::OutputFile& out, std::string_view bytes);

// The text as HTML character data or an attribute value: & < > " ' as references.
void WriteHtmlText(dos::OutputFile& out, std::string_view cp437);

// WriteHtmlText into a string, for a text written on many pages.
std::string HtmlText(std::string_view cp437);

void WriteInteger(dos::OutputFile& out, std::int64_t value);
// "YYYY-MM-DD". Pre: date.valid.
void WriteIsoDate(dos::OutputFile& out, const CalendarDate& date);
// "YYYY-MM-DD" + between + "HH:MM", and ":SS" withSeconds.
std::string MomentText(const dos::LocalDateTime& at, char between, bool withSeconds);

// Leading and trailing blanks cut off.
std::string_view TrimBlanks(std::string_view text);
// Trailing blanks cut off.
std::string_view TrimTrailingBlanks(std::string_view text);

}  // namespace lister
