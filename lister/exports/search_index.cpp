/*
 * Turns the observed files into scripts, the shards, and a search page that says how many there
 * are. A shard calls lorvaneShard with its number, one string holding its files' fields, and a
 * list of places that tells from which file on an area and page apply. The string is streamed out
 * while the places wait in memory. OnEntry writes name and description at once but holds the rest
 * back in figures_, as OnContinuation may still add text; CloseEntry writes it before the next
 * file or the shard's end.
 */
#include "lister/exports/search_index.h"

#include <charconv>

#include "lister/exports/export_text.h"
#include "lister/exports/file_rows.h"
#include "lister/exports/html_page_names.h"
#include "lister/exports/web_figures.h"
#include "lister/exports/web_file_names.h"
#include "lister/exports/web_text.h"
#include "lister/lists/output_failure.h"
#include "platform/console/cp437.h"

namespace lister {
namespace {

constexpr std::string_view kKind = "the search index";
// These marks cannot be mistaken for text, whose bytes outside 0x20 to 0x7E are written as glyphs.
// A JavaScript string may hold them unescaped.
constexpr char kNameEnd = '\x01';
constexpr char kField = '\x02';
constexpr char kFileEnd = '\x04';

void AppendNumber(std::string& out, std::int64_t value) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// What WriteJsonText writes, into a string: each byte's glyph, " and \ escaped.
void AppendScriptText(std::string& out, std::string_view cp437) {
  for (char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') out += '\\';
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      out += console::Cp437Glyph(byte);
    }
  }
}

// A text as a string of the shard's list: quoted, escaped, ANSI sequences gone.
void AppendQuoted(std::string& out, std::string_view cp437) {
  std::string storage;
  out += '"';
  AppendScriptText(out, WithoutAnsi(cp437, storage));
  out += '"';
}

}  // namespace

SearchIndex::SearchIndex(std::string dir, DownloadLinks links)
    : dir_(WebFolder(std::move(dir))), links_(std::move(links)) {}

void SearchIndex::OnRunStart(const RunFacts& facts) { chrome_ = PageChrome(facts); }

// used_ is kept by hand beside the writes, as OnEntry compares it with the budget; while a shard
// fills, output that goes past Put and PutText has to be added to it.
void SearchIndex::Put(std::string_view text) {
  out_.Write(text);
  used_ += text.size();
}

void SearchIndex::PutText(std::string_view cp437) {
  WriteJsonText(out_, cp437);
  used_ += ScriptTextSize(cp437);
}

void SearchIndex::OpenShard() {
  ++shard_;
  out_.Create(dir_ + "/" + SearchShardName(shard_));
  used_ = 0;
  inShard_ = 0;
  // Makes the shard's first file write a place even in the middle of an area, since each shard's
  // list must stand on its own.
  areaPage_ = 0;
  places_.clear();
  Put("lorvaneShard(");
  Put(std::to_string(shard_));
  Put(",\"");
}

void SearchIndex::CloseShard() {
  if (!out_.IsOpen()) return;
  // The last file's figures belong inside the string that the next line ends.
  CloseEntry();
  out_.Write("\",[\n");
  out_.Write(places_);
  out_.Write("]);\n");
  static_cast<void>(out_.Finish());  // a failure stays with the file, for Failure()
}

void SearchIndex::CloseEntry() {
  if (!entryOpen_) return;
  Put(figures_);
  entryOpen_ = false;
}

void SearchIndex::OnAreaStart(const ObservedArea& area) {
  CloseEntry();
  area_ = area.number;
  record_ = area.record;
  areaName_ = area.name;
  folderUrl_ = links_.FolderUrl(area.fileDir, area.hostFolder);
  rows_.Reset();
  areaPage_ = 0;
}

void SearchIndex::OnEntry(const ObservedEntry& entry) {
  CloseEntry();
  // Tested between files, so a file is never split over two shards; a shard may pass the budget by
  // its last file.
  if (out_.IsOpen() && used_ >= kShardBudget) CloseShard();
  if (!out_.IsOpen()) OpenShard();
  const RowPlace place = rows_.Next(entry.name);
  if (place.page != areaPage_) {
    // From this file on: its area and page.
    areaPage_ = place.page;
    if (!places_.empty()) places_ += ",\n";
    places_ += '[';
    // The file's number in the shard, counted from 0, as inShard_ is raised only below.
    AppendNumber(places_, inShard_);
    places_ += ',';
    AppendNumber(places_, area_);
    places_ += ',';
    AppendQuoted(places_, areaName_);
    places_ += ',';
    AppendQuoted(places_, folderUrl_ ? std::string_view(*folderUrl_) : std::string_view());
    places_ += ',';
    AppendQuoted(places_, AreaPageName(record_, areaPage_));
    places_ += ']';
    // An estimate for the place just added, as places_ does not go through Put: a 10-byte name and
    // a 30-byte address count 48 + 30 + 30 = 108. Three for each byte of the name allows for
    // glyphs of three UTF-8 bytes.
    used_ += 48 + 3 * areaName_.size() + (folderUrl_ ? folderUrl_->size() : 0);
  }
  ++inShard_;
  ++files_;

  // Kept apart from storage, which is used again below while name is still needed for the id.
  std::string nameStorage;
  const std::string_view name = WithoutAnsi(entry.name, nameStorage);
  PutText(name);
  out_.Put(kNameEnd);
  ++used_;
  std::string storage;
  std::string_view text = TrimBlanks(WithoutAnsi(entry.description, storage)).substr(0, kIndexedText);
  PutText(text);
  textLeft_ = kIndexedText - text.size();
  textEmpty_ = text.empty();
  entryOpen_ = true;

  // What comes after the description, kept until its later lines are in.
  figures_.clear();
  // A separator is written even when its field stays empty, as fields are told by position: size,
  // date, downloads, flags, id, download name.
  figures_ += kField;
  if (!entry.missing && entry.sizeIsNumber) AppendNumber(figures_, entry.size);
  if (!entry.missing && !entry.sizeIsNumber) AppendScriptText(figures_, WithoutAnsi(entry.sizeText, storage));
  figures_ += kField;
  if (const CalendarDate d = CalendarDateOf(entry); d.valid) {
    // Ten characters with no terminator, hence the length in append; month 3 gives the digits 0
    // and 3.
    const char iso[10] = {static_cast<char>('0' + d.year / 1000 % 10), static_cast<char>('0' + d.year / 100 % 10),
                          static_cast<char>('0' + d.year / 10 % 10),   static_cast<char>('0' + d.year % 10),
                          '-',
                          static_cast<char>('0' + d.month / 10),       static_cast<char>('0' + d.month % 10),
                          '-',
                          static_cast<char>('0' + d.day / 10),         static_cast<char>('0' + d.day % 10)};
    figures_.append(iso, sizeof iso);
  } else {
    AppendScriptText(figures_, WithoutAnsi(entry.dateText, storage));
  }
  figures_ += kField;
  AppendNumber(figures_, entry.downloads);
  figures_ += kField;
  // Bits: 1 new, 2 missing, 4 size given as text. A new file with a text size gets 5.
  AppendNumber(figures_, (entry.isNew ? 1 : 0) | (entry.missing ? 2 : 0) | (entry.sizeIsNumber ? 0 : 4));
  figures_ += kField;
  // The script finds the plain id from the name as it reads it.
  if (!IsPlainRowId(place.id, name)) figures_ += place.id;  // ASCII
  figures_ += kField;
  download_.clear();
  if (folderUrl_ && AppendDownloadName(download_, entry.name, entry.diskName, entry.missing)) {
    // An asterisk says that the download name equals the file's name; an empty field means there
    // is no download name.
    figures_ += download_ == entry.name ? std::string_view("*") : std::string_view(download_);  // ASCII
  }
  figures_ += kFileEnd;
}

void SearchIndex::OnContinuation(const ObservedContinuation& line) {
  if (!entryOpen_ || textLeft_ == 0) return;
  std::string storage;
  std::string_view text = TrimBlanks(WithoutAnsi(line.text, storage));
  const std::size_t separator = textEmpty_ ? 0 : 1;
  // The line break counts against the limit too. With 10 left, a 12-byte line is cut to 9 and uses
  // up all 10.
  if (text.size() + separator > textLeft_) text = text.substr(0, textLeft_ > separator ? textLeft_ - separator : 0);
  // Written as a backslash and an n, since a raw line break is not allowed inside the quoted
  // string.
  if (!textEmpty_) Put("\\n");
  PutText(text);
  textLeft_ -= std::min(textLeft_, text.size() + separator);
  textEmpty_ = false;
}

void SearchIndex::OnAreaEnd(const AreaTotals& totals) {
  (void)totals;
  CloseEntry();
}

void SearchIndex::OnRunEnd(const RunFacts& facts) {
  (void)facts;
  CloseShard();
  // An index that lacks a shard leaves the old page, which still finds what the old one had.
  if (Failure()) return;
  dos::OutputFile& page = page_;
  page.Create(dir_ + "/" + std::string(kSearchPageName));
  chrome_.WriteHead(page, "Search");
  page.Write("<header>\n<p><a href=\"index.html\">");
  page.Write(chrome_.homeText());
  page.Write("</a></p>\n<h1>Search</h1>\n<p>Every file name and description of the board: ");
  WriteGroupedCount(page, files_);
  page.Write(files_ == 1 ? " file.</p>\n</header>\n" : " files.</p>\n</header>\n");
  page.Write("<nav aria-label=\"Site\"><a href=\"index.html\">All areas</a> <a href=\"new.html\">New files</a></nav>\n");
  page.Write("<main id=\"search\" data-shards=\"");
  WriteInteger(page, shard_);
  page.Write("\" data-files=\"");
  WriteInteger(page, files_);
  page.Write("\">\n<form id=\"search-form\" class=\"find\" role=\"search\" action=\"search.html\" method=\"get\">"
             "<input type=\"search\" id=\"q\" name=\"q\" aria-label=\"Search for\" "
             "placeholder=\"Names and descriptions\"> <button type=\"submit\">Search</button></form>\n"
             "<noscript><p>The search needs JavaScript. Without it, the <a href=\"index.html\">areas</a> list "
             "every file.</p></noscript>\n<p id=\"status\" role=\"status\"></p>\n<ol id=\"results\" class=\"results\">"
             "</ol>\n<p><button type=\"button\" id=\"more\" hidden>Show more</button></p>\n</main>\n");
  chrome_.WriteFooter(page);
  // Old shards go only after the new page is in place; until then the old page may still need
  // them.
  if (!page.Finish()) return;
  std::string failed;
  if (int error = RemoveStaleSearchShards(dir_, shard_, leftAlone_, failed); error != 0) {
    failure_ = OutputFailureMessage("remove", "the old search index", dir_ + "/" + failed, error);
  }
}

void SearchIndex::OnOutputsDone(const RunFacts& facts) {
  (void)facts;
  ReportLeftAlone(dir_, leftAlone_);
}

std::optional<std::string> SearchIndex::Failure() const {
  if (!failure_.empty()) return failure_;
  if (out_.failed()) return OutputFailureMessage(out_, kKind);
  if (page_.failed()) return OutputFailureMessage(page_, "the web page");
  return std::nullopt;
}

}  // namespace lister
