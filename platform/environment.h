/*
 * Declares the environment lookup, which tells unset from empty.
 */
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::optional<std::string> environmentVariable(std::string_view name);

}  // namespace platform
