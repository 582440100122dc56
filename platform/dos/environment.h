#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

// Environment lookup, injectable so tests need not touch the process environment.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// Reads the process environment (getenv).
std::optional<std::string> SystemEnv(std::string_view name);

}  // namespace dos
