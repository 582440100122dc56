#pragma once
// One file's row in the tables of files (an area's pages, new.html): its name, size, date,
// downloads and description. The description's later lines are added one by one after the
// row is started, so a row is started, extended and ended.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/output_file.h"
#include "lister/lists/new_file_window.h"

namespace lister {

// The columns; its rows follow.
inline constexpr std::string_view kFileTableStart =
    "<table class=\"files\">\n<thead><tr><th scope=\"col\">Name</th><th scope=\"col\" class=\"num\">Size</th>"
    "<th scope=\"col\">Date</th><th scope=\"col\" class=\"num\">Downloads</th>"
    "<th scope=\"col\">Description</th></tr></thead>\n<tbody>\n";
inline constexpr std::string_view kFileTableEnd = "</tbody>\n</table>\n";

// A size as a cell of a table: <td class="num" title="682,844 bytes" data-bytes="682844">666 KB</td>
void WriteSizeCell(dos::OutputFile& out, std::int64_t bytes);

// An entry as a row shows it (texts code page 437, views valid while the row is written).
struct FileRow {
  std::string_view name;
  std::int64_t size = 0;
  std::string_view sizeText;  // shown as it is when sizeIsNumber is false
  bool sizeIsNumber = true;
  bool missing = false;
  bool isNew = false;
  CalendarDate date;
  std::string_view dateText;  // shown when date names no day
  std::int64_t downloads = 0;
  std::string_view description;

  std::string_view id;  // of the row; none when empty
  // The name links to the two put together, when they are not empty.
  std::string_view nameHref;
  std::string_view nameHrefRest;
  std::string_view downloadHref;  // a link of its own beside the name, when not empty
  bool newTag = true;             // a new file is marked "new" (not where every row is new)
};

// Up to the description's first line, which stays open for more; true when that line is
// empty (a later line then needs no break before it).
bool WriteFileRowStart(dos::OutputFile& out, const FileRow& row);
// A later line of the description; `empty` as WriteFileRowStart gave it, and false after.
void WriteFileRowLine(dos::OutputFile& out, std::string_view text, bool& empty);
void WriteFileRowEnd(dos::OutputFile& out);

// Where a file can be downloaded is the URL of its folder (DownloadLinks::FolderUrl) and its
// name as the disk spells it (the listing's where the walk did not look), percent-encoded.
// Appends that name to `out`; false (and nothing appended) for a missing file and for a name
// that is no plain name of a file in the folder ("..", one with a slash).
bool AppendDownloadName(std::string& out, std::string_view listedName, std::string_view diskName, bool missing);

}  // namespace lister
