#pragma once
// The texts of the board as the web pages and the search index show them: the escape
// sequences of ANSI art (ESC [ ... m, and every other control sequence that starts ESC [)
// are dropped, since a browser would show them as "←[1;33m"; the lists keep them as written.
#include <string>
#include <string_view>

#include "platform/dos/output_file.h"

namespace lister {

// The text without its ANSI control sequences: `text` itself when it holds none, else the
// rest put together in `storage`. A sequence cut off by the end of the text is dropped too.
std::string_view WithoutAnsi(std::string_view text, std::string& storage);

// WithoutAnsi, then as HTML character data or attribute value (see WriteHtmlText).
void WriteWebText(dos::OutputFile& out, std::string_view cp437);
std::string WebText(std::string_view cp437);

// WithoutAnsi, then as the inside of a script's "..." string (JSON's escapes, which a script
// reads the same).
void WriteScriptText(dos::OutputFile& out, std::string_view cp437);

// The bytes WriteScriptText writes for a text that holds no ANSI sequence.
std::size_t ScriptTextSize(std::string_view cp437);

// A text written on a page as laid out (the lines above an area's first file): blank when it
// holds nothing but blanks once its escape sequences are gone.
bool IsBlankText(std::string_view cp437);

}  // namespace lister
