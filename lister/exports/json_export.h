#pragma once
// The file base as one JSON document (RFC 8259, UTF-8), written as the walk goes, so memory
// does not grow with the file base; it replaces the file at the end of the run.
// docs/json-export.md describes the document.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/output_file.h"
#include "lister/lists/run_observer.h"

namespace lister {

class JsonExport final : public RunObserver {
 public:
  explicit JsonExport(std::string path) : path_(std::move(path)) {}

  void OnRunStart(const RunState& run) override;
  void OnAreaStart(const ObservedArea& area) override;
  void OnEntry(const ObservedEntry& entry) override;
  void OnContinuation(std::string_view listText, std::uint32_t lineNumber) override;
  void OnAreaEnd(const AreaTotals& totals) override;
  void OnRunEnd(const RunState& run) override;
  std::optional<std::string> Failure() const override;

 private:
  // Where the document stands inside an area: the lines before its first entry, or the
  // description of the last entry, are still open for continuation lines.
  enum class AreaPart { kHead, kHeadLines, kEntries };

  void String(std::string_view cp437);
  void CloseAreaPart();

  std::string path_;
  dos::OutputFile out_;
  AreaPart part_ = AreaPart::kHead;
  bool firstArea_ = true;
  bool descriptionEmpty_ = true;  // of the last entry
  std::int64_t areaNewFiles_ = 0;
  std::int64_t newFiles_ = 0;
};

}  // namespace lister
