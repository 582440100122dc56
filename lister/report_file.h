#pragma once
// The report on its Linux path: written under a temporary name in the same folder and put in
// place by rename only once it is whole, so the name never holds half a report.
#include <string>
#include <string_view>

namespace lister {

class ReportFile {
 public:
  ReportFile() = default;
  ~ReportFile();  // removes the temporary file unless Commit put it in place
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // false with errno in error() for each of these.
  bool Open(const std::string& path);
  bool Write(std::string_view bytes);
  bool Commit();

  int error() const { return error_; }

 private:
  bool Drain();
  bool Fail(int err);

  static constexpr std::size_t kBuffer = 1 << 18;
  std::string path_;
  std::string temp_;
  int fd_ = -1;
  int error_ = 0;
  std::string buffer_;
};

}  // namespace lister
