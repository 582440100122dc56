#pragma once
// The file base as one JSON document (RFC 8259, UTF-8), written as the walk goes, so memory
// does not grow with the file base; it replaces the file at the end of the run.
// docs/json-export.md describes the document.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lister/exports/export_area_lines.h"
#include "platform/dos/output_file.h"
#include "lister/lists/run_observer.h"

namespace lister {

class JsonExport final : public RunObserver {
 public:
  // withWebPages: the same run writes the web pages (--html), which each area then names.
  explicit JsonExport(std::string path, bool withWebPages = false)
      : path_(std::move(path)), withWebPages_(withWebPages) {}

  void OnRunStart(const RunFacts& facts) override;
  void OnAreaStart(const ObservedArea& area) override;
  void OnEntry(const ObservedEntry& entry) override;
  void OnContinuation(const ObservedContinuation& line) override;
  void OnAreaEnd(const AreaTotals& totals) override;
  void OnRunEnd(const RunFacts& facts) override;
  std::optional<std::string> Failure() const override;

 private:
  void String(std::string_view cp437);
  // Closes what the area's lines had open: its head, or the last entry's description.
  void CloseAreaPart(ExportAreaLines::Part part);

  std::string path_;
  bool withWebPages_ = false;
  dos::OutputFile out_;
  ExportAreaLines lines_;
  bool firstArea_ = true;
  std::int64_t areaMissing_ = 0;
  std::int64_t missing_ = 0;
  std::int64_t bytes_ = 0;  // the exact sum, which the kilobyte totals cut per area
};

}  // namespace lister
