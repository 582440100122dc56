#include "common/io_check.h"

#include <cstdio>

#include "common/run_end.h"
#include "platform/dos/file_failure.h"

namespace common {

std::string RuntimeErrorReport(int error, IoLocation where) {
  char text[48];
  // Error numbers are bytes on DOS; %03d keeps "002" and never cuts a larger number.
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n", error,
                static_cast<unsigned>(where.fileId), static_cast<unsigned>(where.line));
  return text;
}

void EndRunWithIoError(int error, IoLocation where) {
  // The DOS-era line stays as scripts know it; the next one says what failed.
  throw RunEnded{error, RuntimeErrorReport(error, where) + dos::DescribeLastFileFailure(error)};
}

}  // namespace common
