/*
 * Streams the file base as one JSON document, each callback writing its piece and leaving open
 * what later calls may still add to. An entry therefore stays open inside its description array
 * until the next entry or the end of the area closes it. ExportAreaLines keeps track of which part
 * of the area is open, and the closing brackets and commas follow from its answers. The calls must
 * come in the order of the walk: run start, then each area with its lines and its end, then run
 * end, which writes the totals and finishes the output.
 */
#include "lister/exports/json_export.h"

#include <cstdlib>
#include <initializer_list>

#include "lister/exports/export_text.h"
#include "lister/exports/html_page_names.h"
#include "lister/lists/wrapping_sum.h"
#include "lister/lists/output_failure.h"

namespace lister {
namespace {

// Only borrows its key, so it is meant for literals passed straight to WriteFigures.
struct Figure {
  std::string_view key;
  std::int64_t value;
};

// "key": value pairs joined by ", ".
void WriteFigures(dos::OutputFile& out, std::initializer_list<Figure> figures) {
  bool first = true;
  for (const Figure& f : figures) {
    if (!first) out.Write(", ");
    first = false;
    out.Put('"');
    // Keys go out unescaped, so they must hold no quote, backslash or control character.
    out.Write(f.key);
    out.Write("\": ");
    WriteInteger(out, f.value);
  }
}

}  // namespace

void JsonExport::String(std::string_view cp437) {
  out_.Put('"');
  WriteJsonText(out_, cp437);
  out_.Put('"');
}

void JsonExport::OnRunStart(const RunFacts& facts) {
  out_.Create(path_);
  out_.Write("{\n  \"format\": \"lorvane-file-base\",\n  \"format_version\": 2,\n  \"generator\": ");
  String((facts.programName + " " + facts.programVersion).view());
  out_.Write(",\n  \"generated_at\": \"");
  out_.Write(MomentText(facts.now, 'T', true));
  // ISO 8601's offset: "+01:00" east of UTC, "-05:00" west, "+00:00" for UTC itself.
  const std::int32_t offsetMinutes = facts.now.utcOffsetSeconds / 60;
  // Exactly six characters with no terminating zero, hence the explicit length when written. The
  // sign comes from the whole offset, as the hours alone would lose it: -1800 seconds are -30
  // minutes, giving "-00:30", and -12600 give "-03:30".
  char offset[6];
  offset[0] = offsetMinutes < 0 ? '-' : '+';
  common::PutTwoDigits(offset + 1, std::abs(offsetMinutes) / 60);
  offset[3] = ':';
  common::PutTwoDigits(offset + 4, std::abs(offsetMinutes) % 60);
  out_.Write({offset, sizeof offset});
  out_.Write("\",\n  \"new_files_days\": ");
  if (facts.hasNewfiles) {
    WriteInteger(out_, facts.daysInNewfiles);
  } else {
    out_.Write("null");
  }
  const SystemStats& s = facts.stats;
  out_.Write(",\n  \"system\": {\"name\": ");
  String(s.systemName.view());
  out_.Write(", ");
  WriteFigures(out_, {{"online_days", s.onlineDays}, {"system_calls", s.systemCalls}, {"user_count", s.userCount}});
  out_.Write("},\n  \"areas\": [");
}

void JsonExport::OnAreaStart(const ObservedArea& area) {
  // The comma goes before an area, not after, as no call knows whether another follows.
  out_.Write(firstArea_ ? "\n    {\"number\": " : ",\n    {\"number\": ");
  firstArea_ = false;
  WriteInteger(out_, area.number);
  out_.Write(", \"name\": ");
  String(area.name);
  out_.Write(", \"folder\": {\"dos_path\": ");
  String(area.folderPath);
  out_.Write(", \"host_path\": ");
  if (area.hostFolder.empty()) {
    out_.Write("null");
  } else {
    out_.Put('"');
    // A host path is not code page 437 text, so it bypasses String and its conversion.
    WriteJsonHostText(out_, area.hostFolder);
    out_.Put('"');
  }
  out_.Write("}, \"listing_path\": ");
  String(area.listingPath);
  // The header box shows both columns for every area.
  out_.Write(", \"file_request_possible\": true, \"free_download\": true, \"web_page\": ");
  if (withWebPages_) {
    out_.Put('"');
    // Named by the record, not the number written above, so the link matches the file even where
    // numbers have counted round.
    out_.Write(AreaPageName(area.record, 1));
    out_.Put('"');
  } else {
    out_.Write("null");
  }
  lines_.StartArea();
  areaMissing_ = 0;
}

void JsonExport::CloseAreaPart(ExportAreaLines::Part part) {
  switch (part) {
    case ExportAreaLines::Part::kHead:
      // No text came before the first entry, so header_lines is left out altogether rather than
      // written empty.
      out_.Write(", \"entries\": [");
      break;
    case ExportAreaLines::Part::kHeadLines:
      out_.Write("], \"entries\": [");
      break;
    case ExportAreaLines::Part::kEntries:
      out_.Write("]},");  // the description, then the entry
      break;
  }
}

void JsonExport::OnEntry(const ObservedEntry& entry) {
  CloseAreaPart(lines_.TakeEntry(entry));
  out_.Write("\n      {\"name\": ");
  String(entry.name);
  out_.Write(", \"size\": ");
  if (entry.missing) {
    // A missing file has a null size and no size_text; that key appears only when the listing's
    // size is no number.
    out_.Write("null");
  } else if (!entry.sizeIsNumber) {
    out_.Write("null, \"size_text\": ");
    String(entry.sizeText);
  } else {
    WriteInteger(out_, entry.size);
  }
  out_.Write(", \"date\": ");
  if (const CalendarDate date = CalendarDateOf(entry); date.valid) {
    out_.Put('"');
    WriteIsoDate(out_, date);
    out_.Put('"');
  } else {
    out_.Write("null");
  }
  out_.Write(", \"date_text\": ");
  String(entry.dateText);
  out_.Write(", \"downloads\": ");
  WriteInteger(out_, entry.downloads);
  out_.Write(entry.missing ? ", \"missing\": true" : ", \"missing\": false");
  out_.Write(entry.isNew ? ", \"new\": true" : ", \"new\": false");
  out_.Write(", \"listing_line\": ");
  WriteInteger(out_, entry.lineNumber);
  out_.Write(", \"description\": [");
  std::string_view text = TrimBlanks(entry.description);
  // A blank description adds no string, so the array may still be empty when a continuation
  // arrives.
  if (!text.empty()) String(text);
  if (entry.missing) ++areaMissing_;
}

void JsonExport::OnContinuation(const ObservedContinuation& line) {
  const ExportAreaLines::Place place = lines_.TakeContinuation();
  // A first line below an entry needs neither key nor comma: after a blank description, "x" gives
  // ["x"], while after "a" it gives ["a", "x"].
  if (place.head && place.first) {
    out_.Write(", \"header_lines\": [");
  } else if (!place.first) {
    out_.Write(", ");
  }
  // Text above the first entry is often drawn in characters: its leading blanks line it up.
  String(place.head ? TrimTrailingBlanks(line.text) : TrimBlanks(line.text));
}

void JsonExport::OnAreaEnd(const AreaTotals& totals) {
  if (lines_.part() == ExportAreaLines::Part::kEntries) {
    out_.Write("]}\n    ]");
  } else {
    // An area without entries still gets its array: this opens "entries" and the next bracket
    // closes it empty.
    CloseAreaPart(lines_.part());
    out_.Put(']');
  }
  out_.Write(", ");
  WriteFigures(out_, {{"files", totals.files},
                      {"bytes", totals.bytes},
                      {"kbytes", totals.bytes / 1024},
                      {"downloads", totals.downloads},
                      {"downloaded_bytes", totals.downloadedBytes},
                      {"downloaded_kbytes", totals.downloadedBytes / 1024},
                      {"new_files", lines_.areaNewFiles()},
                      {"missing_files", areaMissing_}});
  out_.Put('}');
  lines_.EndArea();
  missing_ += areaMissing_;
  bytes_ = WrappingAdd(bytes_, totals.bytes);
}

void JsonExport::OnRunEnd(const RunFacts& facts) {
  const SystemStats& s = facts.stats;
  // With no areas the bracket follows at once, giving "areas": [].
  out_.Write(firstArea_ ? "],\n  \"totals\": {" : "\n  ],\n  \"totals\": {");
  // Bytes and kbytes may disagree: two areas of 1,536 bytes sum to 3,072 bytes, yet cut per area
  // they count 2 kilobytes, not 3.
  WriteFigures(out_, {{"files", s.totalFiles},
                      {"bytes", bytes_},
                      {"kbytes", s.totalKbytes},
                      {"mbytes", s.totalKbytes / 1024},
                      {"downloads", s.totalDownloads},
                      {"downloaded_kbytes", s.downloadedKbytes},
                      {"downloaded_mbytes", s.downloadedKbytes / 1024},
                      {"new_files", lines_.newFiles()},
                      {"missing_files", missing_}});
  out_.Write("}\n}\n");
  static_cast<void>(out_.Finish());  // a failure is told by Failure
}

std::optional<std::string> JsonExport::Failure() const {
  // The output remembers its first failure, so the callbacks write on without checking and it is
  // told here.
  if (!out_.failed()) return std::nullopt;
  return OutputFailureMessage(out_, "the JSON export");
}

}  // namespace lister
