#pragma once
// The list's text of one entry (its entry line with the transfer times, then its description
// wrapped at 76) and of a continuation line. Lines are put down whole where a list's buffer
// keeps them, or in a block of kEntryRoom bytes, and then cut at a list line's 255 bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/dos/text_writer.h"

namespace lister {

// One entry of either format, once its fields are known; description is what is left. Each
// field lies within a padded line (or may otherwise be read 16 bytes from its start).
struct EntryFields {
  std::string_view name;
  std::string_view size;  // as the entry shows it, before padding
  std::string_view date;
  std::string_view counter;  // the text between the brackets
  std::string_view description;
};

// The room that one entry's text never fills: an entry line of at most 255 + 22 + 45 bytes
// and at most 128 description lines (each takes a byte and a blank of the listing line) of
// 32 + 2 bytes and the bytes they wrap, with the 48 bytes that a step may write past its
// piece.
inline constexpr std::size_t kEntryRoom = 8192;
static_assert(kEntryRoom <= dos::TextWriter::kMaxReserve);

// Puts the entry's lines, each ending CR LF, at out; returns their end. size is the value of
// f.size. Pre: kEntryRoom bytes from out may be written.
char* PutEntry(char* out, const EntryFields& f, std::int64_t size);

// The description lines of rest, each indented by 32 blanks and ending CR LF. Pre: rest lies
// within a padded line; room as for PutEntry.
char* PutDescription(char* out, std::string_view rest);

// "(2k4-mm:ss / 14k4-mm:ss / 19k2-mm:ss)" for a file of size bytes.
inline constexpr std::size_t kTransferTimesSize = 37;
char* PutTransferTimes(char* out, std::int64_t size);

// "mm:ss" of size bytes at rate bytes a second, "99:99" from 100 minutes on, for a negative
// size and for a rate of 0.
using TimeText = std::array<char, 5>;
TimeText TransferTimeText(std::int64_t size, std::uint16_t rate);

// The text a continuation line keeps after its mark ("+", or a "|" word after blanks); false
// when the line stays as written. Pre: line is a padded line, not empty.
bool ContinuationText(std::string_view line, std::string_view& text);
// The list line of a continuation's text: indented by 32 blanks, cut at 255, ending CR LF.
// Pre: text lies within a padded line; room as for PutEntry.
char* PutContinuation(char* out, std::string_view text);

}  // namespace lister
