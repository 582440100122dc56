#include "lister/exports/json_export.h"

#include "lister/exports/export_text.h"
#include "lister/lists/output_failure.h"

namespace lister {
namespace {

// Two digits of a clock figure.
void Put2(dos::OutputFile& out, unsigned value) {
  out.Put(static_cast<char>('0' + value / 10 % 10));
  out.Put(static_cast<char>('0' + value % 10));
}

}  // namespace

void JsonExport::String(std::string_view cp437) {
  out_.Put('"');
  WriteJsonText(out_, cp437);
  out_.Put('"');
}

void JsonExport::OnRunStart(const RunState& run) {
  out_.Create(path_);
  const dos::LocalDateTime now = run.clock.Now();
  out_.Write("{\n  \"format\": \"lorvane-file-base\",\n  \"format_version\": 1,\n  \"generator\": ");
  String((run.programName + " " + run.programVersion).view());
  out_.Write(",\n  \"generated_at\": \"");
  WriteInteger(out_, now.year);
  out_.Put('-');
  Put2(out_, now.month);
  out_.Put('-');
  Put2(out_, now.day);
  out_.Put('T');
  Put2(out_, now.hour);
  out_.Put(':');
  Put2(out_, now.minute);
  out_.Put(':');
  Put2(out_, now.second);
  out_.Write("\",\n  \"new_files_days\": ");
  if (run.HasNewfiles()) {
    WriteInteger(out_, run.settings.DaysInNewfiles);
  } else {
    out_.Write("null");
  }
  out_.Write(",\n  \"system\": {\"name\": ");
  String(run.stats.SystemName.view());
  out_.Write(", \"online_days\": ");
  WriteInteger(out_, run.stats.OnlineDays);
  out_.Write(", \"system_calls\": ");
  WriteInteger(out_, run.stats.SystemCalls);
  out_.Write(", \"user_count\": ");
  WriteInteger(out_, run.stats.UserCount);
  out_.Write("},\n  \"areas\": [");
}

void JsonExport::OnAreaStart(const ObservedArea& area) {
  out_.Write(firstArea_ ? "\n    {\"number\": " : ",\n    {\"number\": ");
  firstArea_ = false;
  WriteInteger(out_, area.number);
  out_.Write(", \"name\": ");
  String(area.name);
  part_ = AreaPart::kHead;
  areaNewFiles_ = 0;
}

void JsonExport::CloseAreaPart() {
  switch (part_) {
    case AreaPart::kHead:
      out_.Write(", \"entries\": [");
      break;
    case AreaPart::kHeadLines:
      out_.Write("], \"entries\": [");
      break;
    case AreaPart::kEntries:
      out_.Write("]},");  // the description, then the entry
      break;
  }
}

void JsonExport::OnEntry(const ObservedEntry& entry) {
  CloseAreaPart();
  part_ = AreaPart::kEntries;
  out_.Write("\n      {\"name\": ");
  String(entry.name);
  out_.Write(", \"size\": ");
  if (entry.missing) {
    out_.Write("null");
  } else {
    WriteInteger(out_, entry.size);
  }
  out_.Write(", \"date\": ");
  if (entry.date.valid) {
    out_.Put('"');
    WriteIsoDate(out_, entry.date);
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
  descriptionEmpty_ = text.empty();
  if (!descriptionEmpty_) String(text);
  if (entry.isNew) ++areaNewFiles_;
}

void JsonExport::OnContinuation(std::string_view listText, std::uint32_t lineNumber) {
  (void)lineNumber;
  switch (part_) {
    case AreaPart::kHead:
      out_.Write(", \"header_lines\": [");
      part_ = AreaPart::kHeadLines;
      break;
    case AreaPart::kHeadLines:
      out_.Write(", ");
      break;
    case AreaPart::kEntries:
      // An entry without a description of its own still takes its later lines.
      if (!descriptionEmpty_) out_.Write(", ");
      descriptionEmpty_ = false;
      break;
  }
  String(TrimBlanks(listText));
}

void JsonExport::OnAreaEnd(const AreaTotals& totals) {
  if (part_ == AreaPart::kEntries) {
    out_.Write("]}\n    ]");
  } else {
    CloseAreaPart();
    out_.Put(']');
  }
  out_.Write(", \"files\": ");
  WriteInteger(out_, totals.Files);
  out_.Write(", \"bytes\": ");
  WriteInteger(out_, totals.Bytes);
  out_.Write(", \"kbytes\": ");
  WriteInteger(out_, totals.Bytes / 1024);
  out_.Write(", \"downloads\": ");
  WriteInteger(out_, totals.Downloads);
  out_.Write(", \"downloaded_bytes\": ");
  WriteInteger(out_, totals.DownloadedBytes);
  out_.Write(", \"downloaded_kbytes\": ");
  WriteInteger(out_, totals.DownloadedBytes / 1024);
  out_.Write(", \"new_files\": ");
  WriteInteger(out_, areaNewFiles_);
  out_.Put('}');
  newFiles_ += areaNewFiles_;
}

void JsonExport::OnRunEnd(const RunState& run) {
  const SystemStats& s = run.stats;
  out_.Write(firstArea_ ? "],\n  \"totals\": {\"files\": " : "\n  ],\n  \"totals\": {\"files\": ");
  WriteInteger(out_, s.TotalFiles);
  out_.Write(", \"kbytes\": ");
  WriteInteger(out_, s.TotalKbytes);
  out_.Write(", \"mbytes\": ");
  WriteInteger(out_, s.TotalKbytes / 1024);
  out_.Write(", \"downloads\": ");
  WriteInteger(out_, s.TotalDownloads);
  out_.Write(", \"downloaded_kbytes\": ");
  WriteInteger(out_, s.DownloadedKbytes);
  out_.Write(", \"downloaded_mbytes\": ");
  WriteInteger(out_, s.DownloadedKbytes / 1024);
  out_.Write(", \"new_files\": ");
  WriteInteger(out_, newFiles_);
  out_.Write("}\n}\n");
  static_cast<void>(out_.Finish());  // a failure is told by Failure
}

std::optional<std::string> JsonExport::Failure() const {
  if (!out_.failed()) return std::nullopt;
  return OutputFailureMessage(out_, "the JSON export");
}

}  // namespace lister
