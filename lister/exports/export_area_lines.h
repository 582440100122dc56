#pragma once
// Where the lines of an area go in an export, the same in every one: the continuation lines
// before the area's first entry are its head (a banner, a note), each later one continues the
// description of the last entry. It also counts the area's new files and the run's.
#include <cstdint>

#include "lister/exports/export_text.h"
#include "lister/lists/run_observer.h"

namespace lister {

class ExportAreaLines {
 public:
  // What the lines of the area so far have opened.
  enum class Part { kHead, kHeadLines, kEntries };
  // Where a continuation line goes, and whether it is the first text there.
  struct Place {
    bool head = false;
    bool first = false;
  };

  void StartArea() {
    part_ = Part::kHead;
    areaNewFiles_ = 0;
    lastIsNew_ = false;
  }
  // The entry starts its own description; returns what was open before it.
  Part TakeEntry(const ObservedEntry& entry) {
    const Part before = part_;
    part_ = Part::kEntries;
    descriptionEmpty_ = TrimBlanks(entry.description).empty();
    lastIsNew_ = entry.isNew;
    if (entry.isNew) ++areaNewFiles_;
    return before;
  }
  Place TakeContinuation() {
    if (part_ != Part::kEntries) {
      const bool first = part_ == Part::kHead;
      part_ = Part::kHeadLines;
      return {true, first};
    }
    // An entry without a description of its own still takes its later lines.
    const bool first = descriptionEmpty_;
    descriptionEmpty_ = false;
    return {false, first};
  }
  void EndArea() { newFiles_ += areaNewFiles_; }

  Part part() const { return part_; }
  bool lastIsNew() const { return lastIsNew_; }
  std::int64_t areaNewFiles() const { return areaNewFiles_; }
  std::int64_t newFiles() const { return newFiles_; }  // of the areas ended so far

 private:
  Part part_ = Part::kHead;
  bool descriptionEmpty_ = true;  // of the last entry
  bool lastIsNew_ = false;
  std::int64_t areaNewFiles_ = 0;
  std::int64_t newFiles_ = 0;
};

}  // namespace lister
