/*
 * Writes one table row for a file in three steps: the start with all cells up to the open
 * description cell, any number of further description lines, and the end. The caller carries the
 * `empty` flag from the start to each line, which decides where line breaks go. It also builds the
 * file name part of a download URL and the size cell.
 */
#include "lister/exports/file_rows.h"

#include "lister/exports/download_links.h"
#include "lister/exports/export_text.h"
#include "lister/exports/web_figures.h"
#include "lister/exports/web_text.h"

namespace lister {

bool WriteFileRowStart(dos::OutputFile& out, const FileRow& row) {
  out.Write("<tr");
  if (!row.id.empty()) {
    out.Write(" id=\"");
    out.Write(row.id);
    out.Put('"');
  }
  out.Write(row.missing ? " class=\"missing\"><td>" : "><td>");
  if (!row.nameHref.empty()) {
    out.Write("<a href=\"");
    WriteHtmlText(out, row.nameHref);
    WriteHtmlText(out, row.nameHrefRest);
    out.Write("\">");
    WriteWebText(out, row.name);
    out.Write("</a>");
  } else {
    WriteWebText(out, row.name);
  }
  // Marked in words, not only by colour; the blank keeps the word apart when read aloud.
  if (row.isNew && row.newTag) out.Write(" <span class=\"tag new\">new</span>");
  if (row.missing) out.Write(" <span class=\"tag missing\">missing</span>");
  if (!row.downloadHref.empty()) {
    out.Write(" <a class=\"get\" href=\"");
    WriteHtmlText(out, row.downloadHref);
    out.Write("\">download</a>");
  }
  out.Write("</td>");
  // Tested before the size, so a missing file shows a dash whatever size it carries.
  if (row.missing) {
    out.Write("<td class=\"num\">\xE2\x80\x93</td>");
  } else if (!row.sizeIsNumber) {
    // As the list shows it; it counts as no bytes.
    out.Write("<td class=\"num\">");
    WriteWebText(out, row.sizeText);
    out.Write("</td>");
  } else {
    WriteSizeCell(out, row.size);
  }
  out.Write("<td>");
  if (row.date.valid) {
    out.Write("<time datetime=\"");
    WriteIsoDate(out, row.date);
    out.Write("\">");
    WriteIsoDate(out, row.date);
    out.Write("</time>");
  } else {
    WriteWebText(out, row.dateText);
  }
  out.Write("</td><td class=\"num\">");
  WriteGroupedCount(out, row.downloads);
  out.Write("</td><td>");
  // The trimmed view may point into storage, which therefore has to live until the text is
  // written.
  std::string storage;
  const std::string_view text = TrimBlanks(WithoutAnsi(row.description, storage));
  WriteHtmlText(out, text);
  return text.empty();
}

void WriteFileRowLine(dos::OutputFile& out, std::string_view text, bool& empty) {
  std::string storage;
  const std::string_view line = TrimBlanks(WithoutAnsi(text, storage));
  // After an empty first line, the second goes out without a break and the third with one. A blank
  // later line also clears the flag, so it keeps its place as an empty line.
  if (!empty) out.Write("<br>");
  WriteHtmlText(out, line);
  empty = false;
}

void WriteFileRowEnd(dos::OutputFile& out) { out.Write("</td></tr>\n"); }

bool AppendDownloadName(std::string& out, std::string_view listedName, std::string_view diskName, bool missing) {
  const std::string_view name = diskName.empty() ? listedName : diskName;
  // Every check comes before the append, so `out` is untouched when the answer is false.
  if (missing || name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '\\' || c == '/') return false;
  }
  AppendUrlComponent(out, name);
  return true;
}

void WriteSizeCell(dos::OutputFile& out, std::int64_t bytes) {
  // The tag stays open here because the size attributes go inside it.
  out.Write("<td class=\"num\"");
  WriteSizeAttributes(out, bytes);
  out.Put('>');
  WriteReadableSize(out, bytes);
  out.Write("</td>");
}

}  // namespace lister
