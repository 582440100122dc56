#include "lister/report/report_duplicates.h"

#include <charconv>
#include <cstring>
#include <memory>

#include "lister/report/report_text.h"

namespace lister {
namespace {

// Text handed to write in pieces of about 64 KiB, so a section of a million lines costs few
// calls; a line is put down in place, with no check per piece.
class Chunks {
 public:
  explicit Chunks(const std::function<bool(std::string_view)>& write)
      : write_(write), buffer_(new char[kChunk + kLongestLine]), at_(buffer_.get()) {}

  void Put(std::string_view piece) {
    std::memcpy(at_, piece.data(), piece.size());
    at_ += piece.size();
  }
  void Put(char c) { *at_++ = c; }
  void Number(std::int64_t value) { at_ = std::to_chars(at_, at_ + 20, value).ptr; }
  // "409 bytes, 2020-11-10", "missing", "size not a number, no date", ...
  void SizeAndDate(const NamedEntry& e) {
    if (e.missing) {
      Put("missing");
      return;
    }
    if (e.sizeIsNumber) {
      Number(e.size);
      Put(" bytes, ");
    } else {
      Put("size not a number, ");
    }
    if (e.date == 0) {
      Put("no date");
      return;
    }
    Number(e.date >> 16);
    const unsigned month = (e.date >> 8) & 0xFF;
    const unsigned day = e.date & 0xFF;
    const char digits[6] = {'-', static_cast<char>('0' + month / 10), static_cast<char>('0' + month % 10),
                            '-', static_cast<char>('0' + day / 10), static_cast<char>('0' + day % 10)};
    Put({digits, sizeof digits});
  }
  // After each line: hands the text on once a chunk is full.
  bool LineDone() { return static_cast<std::size_t>(at_ - buffer_.get()) < kChunk || Flush(); }
  bool Flush() {
    const std::size_t size = static_cast<std::size_t>(at_ - buffer_.get());
    at_ = buffer_.get();
    return size == 0 || write_({buffer_.get(), size});
  }

  // The longest piece of text put down between two LineDone calls: a name heading and an
  // entry line, each with a name of 255 code page 437 bytes as UTF-8 (3 bytes each).
  static constexpr std::size_t kLongestLine = 2 * (3 * 255 + 2) + 160;

 private:
  static constexpr std::size_t kChunk = 1 << 16;
  const std::function<bool(std::string_view)>& write_;
  std::unique_ptr<char[]> buffer_;
  char* at_;
};

}  // namespace

DuplicateReport::DuplicateReport(const DuplicateNames& names, DuplicateEntries& repeated,
                                 const std::vector<std::string>& areaNames)
    : names_(names), repeated_(repeated), areaNames_(areaNames) {
  for (std::uint32_t rank = 0; rank < repeated.RepeatedCount(); ++rank) {
    ++(repeated.SameFile(repeated.KeyOfRank(rank)) ? sameFileNames_ : differentFileNames_);
  }
}

bool DuplicateReport::Write(const std::function<bool(std::string_view)>& write) {
  std::string text = "\n";
  AppendNumber(text, sameFileNames_ + differentFileNames_);
  text += " names: ";
  AppendNumber(text, sameFileNames_);
  text += " the same file in several places (one size and date), ";
  AppendNumber(text, differentFileNames_);
  text += " different files under one name.\n";
  // An entry line gives the area's number only, as a board can repeat a name a million
  // times; the areas are named once here.
  text += "\nAreas of these entries:\n";
  for (std::size_t area = 1; area < areaNames_.size(); ++area) {
    if (!repeated_.AreaHasRepeated(static_cast<std::uint16_t>(area))) continue;
    text += "  Area ";
    AppendNumber(text, static_cast<std::int64_t>(area));
    text += ": ";
    text += areaNames_[area];
    text += '\n';
  }
  if (!write(text)) return false;
  return WriteSameFileLines(write) && WriteDifferentFiles(write);
}

bool DuplicateReport::WriteSameFileLines(const std::function<bool(std::string_view)>& write) {
  if (sameFileNames_ == 0) return true;
  Chunks out(write);
  out.Put("\nThe same file in several places, one line a name (its size and date, then where):\n");
  bool first = true;
  std::uint32_t rank = 0;
  std::string name;
  const bool ok = repeated_.ForEachRepeated([&](const NamedEntry& e) {
    if (!repeated_.SameFile(e.key)) return true;
    if (first || e.rank != rank) {
      if (!first) out.Put('\n');
      first = false;
      rank = e.rank;
      name.clear();
      AppendCp437(name, names_.FirstWritten(e.key));
      out.Put("  ");
      out.Put(name);
      out.Put(" (");
      out.SizeAndDate(e);
      out.Put("): ");
    } else {
      out.Put(", ");
    }
    out.Put("area ");
    out.Number(e.area);
    out.Put(" line ");
    out.Number(e.line);
    if (!e.name.empty()) {
      name.clear();
      AppendCp437(name, e.name);
      out.Put(" as ");
      out.Put(name);
    }
    return out.LineDone();
  });
  if (!ok) return false;
  out.Put('\n');
  return out.Flush();
}

bool DuplicateReport::WriteDifferentFiles(const std::function<bool(std::string_view)>& write) {
  if (differentFileNames_ == 0) return true;
  Chunks out(write);
  out.Put("\nDifferent files under one name, each copy with its size and date:\n");
  bool first = true;
  std::uint32_t rank = 0;
  std::string name;
  const bool ok = repeated_.ForEachRepeated([&](const NamedEntry& e) {
    if (repeated_.SameFile(e.key)) return true;
    if (first || e.rank != rank) {
      first = false;
      rank = e.rank;
      name.clear();
      AppendCp437(name, names_.FirstWritten(e.key));
      out.Put('\n');
      out.Put(name);
      out.Put('\n');
    }
    out.Put("  area ");
    out.Number(e.area);
    out.Put(", line ");
    out.Number(e.line);
    out.Put(": ");
    if (!e.name.empty()) {
      name.clear();
      AppendCp437(name, e.name);
      out.Put(name);
      out.Put(", ");
    }
    out.SizeAndDate(e);
    out.Put('\n');
    return out.LineDone();
  });
  return ok && out.Flush();
}

}  // namespace lister
