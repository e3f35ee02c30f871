#pragma once
#include <string>
#include <string_view>

#include "analyser/core/console.h"
#include "platform/file_system.h"

namespace kav {

// Whether a name given with -o may be used: a new file or the default name is accepted at once,
// an existing ordinary file only when the user answers Y, a directory or device never.
bool CheckOutputFileName(Console& console, platform::FileSystem& fileSystem, std::string_view name,
                         std::string_view defaultName);

}  // namespace kav
