#pragma once
#include <string>
#include <string_view>

namespace console {

// Where a renderer's bytes go: standard output in the programs, a string in tests.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;
  virtual void Flush() {}
};

class FdSink final : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  ~FdSink() override { FdSink::Flush(); }
  void Write(std::string_view bytes) override;
  void Flush() override;

 private:
  int fd_;
  std::string pending_;
};

class StringSink final : public ByteSink {
 public:
  void Write(std::string_view bytes) override { text += bytes; }
  std::string text;
};

}  // namespace console
