#pragma once
// Helpers that reach outside the program's texts: the environment and whole files.
#include <string_view>

#include "common/short_string.h"
#include "platform/dos/environment.h"
#include "platform/dos/path_resolver.h"
#include "platform/dos/text_writer.h"

namespace common {

// The variable's value upper-cased with a trailing backslash; empty when it is unset or empty.
ShortString GetEnvDir(const dos::EnvLookup& env, std::string_view name);
// Whether the file can be opened for reading.
[[nodiscard]] bool FileExists(dos::PathResolver& paths, const ShortString& name);
// Appends the lines of the named text file to output (each with CR LF); an empty name does
// nothing; a file that cannot be opened ends the run with
// "Cannot open file for input: "<name>"" and the closing line.
void CopyFileLines(dos::PathResolver& paths, const ShortString& name, dos::TextWriter& output);

}  // namespace common
