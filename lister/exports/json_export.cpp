#include "lister/exports/json_export.h"

#include <initializer_list>

#include "lister/exports/export_text.h"
#include "lister/lists/output_failure.h"

namespace lister {
namespace {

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
  out_.Write("{\n  \"format\": \"lorvane-file-base\",\n  \"format_version\": 1,\n  \"generator\": ");
  String((facts.programName + " " + facts.programVersion).view());
  out_.Write(",\n  \"generated_at\": \"");
  out_.Write(MomentText(facts.now, 'T', true));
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
  out_.Write(firstArea_ ? "\n    {\"number\": " : ",\n    {\"number\": ");
  firstArea_ = false;
  WriteInteger(out_, area.number);
  out_.Write(", \"name\": ");
  String(area.name);
  lines_.StartArea();
}

void JsonExport::CloseAreaPart(ExportAreaLines::Part part) {
  switch (part) {
    case ExportAreaLines::Part::kHead:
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
    out_.Write("null");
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
  if (!text.empty()) String(text);
}

void JsonExport::OnContinuation(const ObservedContinuation& line) {
  const ExportAreaLines::Place place = lines_.TakeContinuation();
  if (place.head && place.first) {
    out_.Write(", \"header_lines\": [");
  } else if (!place.first) {
    out_.Write(", ");
  }
  String(TrimBlanks(line.text));
}

void JsonExport::OnAreaEnd(const AreaTotals& totals) {
  if (lines_.part() == ExportAreaLines::Part::kEntries) {
    out_.Write("]}\n    ]");
  } else {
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
                      {"new_files", lines_.areaNewFiles()}});
  out_.Put('}');
  lines_.EndArea();
}

void JsonExport::OnRunEnd(const RunFacts& facts) {
  const SystemStats& s = facts.stats;
  out_.Write(firstArea_ ? "],\n  \"totals\": {" : "\n  ],\n  \"totals\": {");
  WriteFigures(out_, {{"files", s.totalFiles},
                      {"kbytes", s.totalKbytes},
                      {"mbytes", s.totalKbytes / 1024},
                      {"downloads", s.totalDownloads},
                      {"downloaded_kbytes", s.downloadedKbytes},
                      {"downloaded_mbytes", s.downloadedKbytes / 1024},
                      {"new_files", lines_.newFiles()}});
  out_.Write("}\n}\n");
  static_cast<void>(out_.Finish());  // a failure is told by Failure
}

std::optional<std::string> JsonExport::Failure() const {
  if (!out_.failed()) return std::nullopt;
  return OutputFailureMessage(out_, "the JSON export");
}

}  // namespace lister
