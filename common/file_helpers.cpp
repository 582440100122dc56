/*
 * Helpers for folder names from the environment, for testing whether a file opens, and for copying
 * text into an open output.
 */
#include "common/file_helpers.h"

#include <optional>
#include <string>

#include "common/console_output.h"
#include "common/io_check.h"
#include "common/text_helpers.h"
#include "platform/dos/binary_file.h"
#include "platform/dos/text_reader.h"

namespace common {

// An unset variable, an empty one and a missing lookup function all give an empty result.
ShortString GetEnvDir(const dos::EnvLookup& env, std::string_view name) {
  std::optional<std::string> value = env ? env(name) : std::nullopt;
  if (!value) return {};
  ShortString dir = UpperCase(ShortString(*value));
  if (!dir.empty()) dir = AddBackslash(dir);
  return dir;
}

// Any failure to open counts as absent, even denied access.
bool FileExists(dos::PathResolver& paths, const ShortString& name) {
  dos::BinaryFile file;
  if (file.OpenRead(paths, name.view()) != 0) return false;
  IO_CHECK(file.Close());
  return true;
}

void CopyFileLines(dos::PathResolver& paths, const ShortString& name, dos::TextWriter& output) {
  if (name.empty()) return;
  dos::TextReader input;
  // FatalError does not return, so the loop below has an open input.
  if (input.Open(paths, name.view()) != 0) {
    FatalError(ShortString("Cannot open file for input: \"") + name + '"', true);
  }
  std::string line;
  for (;;) {
    bool atEnd = false;
    IO_CHECK(input.AtEnd(atEnd));
    if (atEnd) break;
    IO_CHECK(input.ReadLine(line));
    IO_CHECK(output.WriteLine(line));
  }
  IO_CHECK(input.Close());
}

}  // namespace common
