#pragma once
// The figures of the web pages as a person reads them: counts with thousands separators
// ("1,295"), sizes in the largest unit that keeps a figure of at least 1 ("412 bytes",
// "682 KB", "55.1 MB"). A kilobyte is 1,024 bytes, as the lists count their kbytes, and a
// figure is cut, never rounded up, as the lists cut theirs; under 100 it keeps one decimal.
// The search page's script formats its sizes by the same rules (web_script.cpp).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/output_file.h"

namespace lister {

// "1,234,567"; a negative count keeps its sign ("-1,234").
std::string GroupedCount(std::int64_t value);
void WriteGroupedCount(dos::OutputFile& out, std::int64_t value);
// "<li><b>1,295</b> downloads</li>": a count with its word, one or many.
void CountItem(dos::OutputFile& out, std::int64_t value, std::string_view one, std::string_view many);

// "0 bytes", "1 byte", "1,023 bytes", "1.0 KB", "99.9 KB", "682 KB", "1,023 MB", "8.0 EB".
// A negative size (only a sum that wrapped) is given in bytes.
std::string ReadableSize(std::int64_t bytes);

void WriteReadableSize(dos::OutputFile& out, std::int64_t bytes);

// The exact count of a size, for a tooltip and for scripts: ` title="682,844 bytes"
// data-bytes="682844"` (with its leading blank), for the element that shows the size.
void WriteSizeAttributes(dos::OutputFile& out, std::int64_t bytes);
// <span class="size" title="682,844 bytes" data-bytes="682844">666 KB</span>
void WriteSizeElement(dos::OutputFile& out, std::int64_t bytes);

}  // namespace lister
