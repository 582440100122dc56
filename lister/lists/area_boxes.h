#pragma once
// The boxes that frame an area in both lists: its header with number and name, and its
// footer with the area's kilobytes, files and downloads.
#include <string_view>

#include "lister/lists/list_state.h"
#include "platform/dos/text_writer.h"

namespace lister {

// The two flags the header box shows for every area.
inline constexpr std::string_view kFileRequestFlag = "FileRequest Possible";
inline constexpr std::string_view kFreeDownloadFlag = "Free Download";

void WriteAreaHeader(dos::TextWriter& list, const AreaTotals& totals);
void WriteAreaFooter(dos::TextWriter& list, const AreaTotals& totals);

}  // namespace lister
