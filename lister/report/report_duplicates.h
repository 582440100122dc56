#pragma once
// The report's section of names that more than one entry carries, sorted by name without
// regard to case. A name whose copies all have one size and one date looks like the same
// file kept in several places, and takes one line; the others are different files under one
// name, each copy on a line of its own below. A board can repeat thousands of names, so the
// short lines come first.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lister/report/report_duplicate_entries.h"
#include "lister/report/report_duplicate_names.h"

namespace lister {

class DuplicateReport {
 public:
  // Pre: repeated is sealed; areaNames are UTF-8 by area number.
  DuplicateReport(const DuplicateNames& names, DuplicateEntries& repeated,
                  const std::vector<std::string>& areaNames);

  std::int64_t SameFileNames() const { return sameFileNames_; }
  std::int64_t DifferentFileNames() const { return differentFileNames_; }

  // The section in pieces for write; false as soon as write or a read of the spool fails.
  bool Write(const std::function<bool(std::string_view)>& write);

 private:
  bool WriteSameFileLines(const std::function<bool(std::string_view)>& write);
  bool WriteDifferentFiles(const std::function<bool(std::string_view)>& write);

  const DuplicateNames& names_;
  DuplicateEntries& repeated_;
  const std::vector<std::string>& areaNames_;
  std::int64_t sameFileNames_ = 0;
  std::int64_t differentFileNames_ = 0;
};

}  // namespace lister
