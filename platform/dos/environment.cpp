/*
 * Copies the value out of getenv, keeping a variable set to nothing distinct from an unset one.
 */
#include "platform/dos/environment.h"

#include <cstdlib>

namespace dos {

std::optional<std::string> SystemEnv(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace dos
