#pragma once
// The 32-bit time stamp that the database stores for a source file, and the file size.

#include <cstdint>
#include <string_view>

#include "platform/file_system.h"

namespace kav {

// The stamp of a file modified at the given time (taken in the process's time zone).
std::uint32_t TimeStampOf(std::int64_t modified);

// Both give 0 when the file cannot be examined.
std::uint32_t FileTimeStamp(platform::FileSystem& fileSystem, std::string_view path);
std::uint32_t FileSize(platform::FileSystem& fileSystem, std::string_view path);

}  // namespace kav
