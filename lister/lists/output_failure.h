#pragma once
// The message a run ends with when one of its outputs on a host path (a web page, the JSON
// document, the report) cannot be written: "Cannot write the web page "web/index.html": No
// space left on device".
#include <string>
#include <string_view>

#include "platform/dos/output_file.h"

namespace lister {

std::string OutputFailureMessage(std::string_view verb, std::string_view kind, std::string_view path,
                                 int error);
// Of the file's first failure. Pre: file.failed().
std::string OutputFailureMessage(const dos::OutputFile& file, std::string_view kind);

}  // namespace lister
