/*
 * Draws the boxes that open and close an area in a list. Rule builds the horizontal lines, and the
 * two writers put one padded text row between a pair of them. Run lengths and padding widths must
 * change together, or the vertical bars miss their junctions.
 */
#include "lister/lists/area_boxes.h"

#include <cstdint>
#include <initializer_list>

#include "common/io_check.h"
#include "common/text_helpers.h"

namespace lister {

namespace {

constexpr char kDouble = '\xCD';
constexpr char kBar = '\xB3';

// A rule of a box: the left corner, runs of double lines (0xCD) joined by the junction
// character, the right corner. The four rules of the two boxes differ only in these.
ShortString Rule(char left, std::initializer_list<std::uint8_t> runs, char junction, char right) {
  // Junctions go only between runs, so {30, 46} gives 1 + 30 + 1 + 46 + 1 = 79 characters.
  ShortString rule;
  rule += left;
  bool first = true;
  for (std::uint8_t run : runs) {
    if (!first) rule += junction;
    first = false;
    rule += ShortString(run, kDouble);
  }
  rule += right;
  return rule;
}

}  // namespace

// Reads only the area's number and name, so it can be written before the sums are complete.
void WriteAreaHeader(dos::TextWriter& list, const AreaTotals& totals) {
  ShortString title;
  title += kBar;
  title += ' ';
  // Area 7 shows as 0007.
  title += common::PadLeftWith(common::FormatInt(totals.areaNumber), 4, '0');
  title += ' ';
  title += kBar;
  title += ' ';
  title += common::PadRight(totals.areaName, 29);
  title += ' ';
  title += kBar;
  title += ' ';
  title += kFileRequestFlag;
  title += ' ';
  title += kBar;
  title += ' ';
  title += kFreeDownloadFlag;
  title += ' ';
  title += kBar;

  IO_CHECK(list.WriteLine(""));
  // Each run is a cell's text plus a blank on both sides: 4 + 2 = 6 and 29 + 2 = 31, which leaves
  // 20 and 13 characters for the flags.
  IO_CHECK(list.WriteLine(Rule('\xD5', {6, 31, 22, 15}, '\xD1', '\xB8').view()));
  IO_CHECK(list.WriteLine(title.view()));
  IO_CHECK(list.WriteLine(Rule('\xC6', {6, 31, 22, 15}, '\xCF', '\xB5').view()));
  IO_CHECK(list.WriteLine(""));
}

void WriteAreaFooter(dos::TextWriter& list, const AreaTotals& totals) {
  // Division drops the remainder: 1535 bytes show as 1 kbyte.
  ShortString files = common::FormatInt(totals.bytes / 1024);
  files += " kbytes in ";
  files += common::FormatInt(totals.files);
  files += " files";
  ShortString downloads = common::FormatInt(totals.downloadedBytes / 1024);
  downloads += " downloaded kbytes in ";
  downloads += common::FormatInt(totals.downloads);
  downloads += " downloads";

  ShortString line;
  line += kBar;
  line += ' ';
  // 28 here and 44 below, plus two blanks each, fill the runs of 30 and 46.
  line += common::PadRight(files, 28);
  line += ' ';
  line += kBar;
  line += ' ';
  line += common::PadLeft(downloads, 44);
  line += ' ';
  line += kBar;

  IO_CHECK(list.WriteLine(""));
  IO_CHECK(list.WriteLine(Rule('\xC6', {30, 46}, '\xD1', '\xB5').view()));
  IO_CHECK(list.WriteLine(line.view()));
  IO_CHECK(list.WriteLine(Rule('\xD4', {30, 46}, '\xCF', '\xBE').view()));
  IO_CHECK(list.WriteLine(""));
}

}  // namespace lister
