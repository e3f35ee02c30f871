/*
 * Looks up an environment variable; unset gives nothing, set but empty gives an empty string.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace platform {

std::optional<std::string> environmentVariable(std::string_view name) {
  // getenv needs a terminated string, which a view may lack.
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace platform
