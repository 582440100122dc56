#pragma once
// The report on its Linux path, written under a temporary name beside it and put in place by
// rename only when whole, so the name never holds half a report. Unlike the exports' output
// it reports a failure by its errno instead of ending the run, so that the writing can go on
// off the main thread while the run finishes its other outputs; the main thread opens,
// commits and tells the failure.
#include <string>
#include <string_view>

namespace lister {

class ReportFile {
 public:
  ReportFile() = default;
  ~ReportFile();  // removes the temporary file unless Commit put it in place
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // Each false with errno in error().
  bool Open(const std::string& path);
  bool Write(std::string_view bytes);
  bool Commit();
  // Closes and removes the temporary file; the final name is left as it was.
  void Abandon();

  int error() const { return error_; }
  // What failed, for the message: "create", "write" or "replace".
  const char* failedStep() const { return step_; }

 private:
  bool Drain();
  bool Fail(int err);

  static constexpr std::size_t kBuffer = 1 << 18;
  std::string path_;
  std::string temp_;
  int fd_ = -1;
  int slot_ = -1;
  int error_ = 0;
  const char* step_ = "write";
  std::string buffer_;
};

}  // namespace lister
