/*
 * Words a failed output step as one line of text; the OutputFile form takes step, path and error
 * from the file itself.
 */
#include "lister/lists/output_failure.h"

#include <cstring>

namespace lister {

std::string OutputFailureMessage(std::string_view verb, std::string_view kind, std::string_view path,
                                 int error) {
  // Verb "write" and kind "list" give: Cannot write list "path": system error text.
  std::string message = "Cannot ";
  message += verb;
  message += ' ';
  message += kind;
  message += " \"";
  message += path;
  message += "\": ";
  message += std::strerror(error);
  return message;
}

std::string OutputFailureMessage(const dos::OutputFile& file, std::string_view kind) {
  return OutputFailureMessage(file.failedStep(), kind, file.failedPath(), file.error());
}

}  // namespace lister
