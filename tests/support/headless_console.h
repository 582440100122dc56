#pragma once
// A console without a terminal, installed as the current console for the life of the
// object, with a transcript that tests can read.
#include <memory>
#include <string>

#include "common/console_output.h"
#include "common/program_version.h"
#include "platform/console/byte_sink.h"
#include "platform/console/renderers.h"
#include "platform/console/text_console.h"
#include "tests/support/fixed_clock.h"

namespace testing_support {

class HeadlessConsole {
 public:
  explicit HeadlessConsole(const dos::Clock& clock)
      : renderer_(console::MakeTranscriptRenderer(sink_)), console_(renderer_.get()) {
    context_.console = &console_;
    context_.clock = &clock;
    context_.programName = "Lorvane";
    context_.programVersion = common::kProgramVersion;
    scope_ = std::make_unique<common::ConsoleScope>(context_);
  }

  console::TextConsole& console() { return console_; }
  const console::CellGrid& grid() const { return console_.Grid(); }
  // The UTF-8 transcript so far (an open last line is not yet ended).
  const std::string& transcript() const { return sink_.text; }

 private:
  console::StringSink sink_;
  std::unique_ptr<console::ConsoleRenderer> renderer_;
  console::TextConsole console_;
  common::ConsoleContext context_;
  std::unique_ptr<common::ConsoleScope> scope_;
};

}  // namespace testing_support
