#pragma once
#include <string_view>

#include "platform/streams.h"

namespace kav {

// Creates a page; when that fails, once more under the name without its last character.
bool openPage(platform::OutputFile& file, std::string_view name);

}  // namespace kav
