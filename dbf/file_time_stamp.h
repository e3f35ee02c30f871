#pragma once
// The 32-bit time stamp that the database stores for a source file, and the test both programs
// make of whether a file still matches what the database holds.

#include <cstdint>
#include <string_view>

#include "platform/file_system.h"

namespace dbf {

// The stamp of a file modified at the given time (taken in the process's time zone).
std::uint32_t TimeStampOf(std::int64_t modified);

// 0 when the file cannot be examined.
std::uint32_t FileTimeStamp(platform::FileSystem& fileSystem, std::string_view path);

// Whether the file directory + name differs from the stored size or time stamp; a time that is
// off by exactly one hour (a clock moved for summer time) still matches. A file that cannot be
// examined does not count as changed.
bool fileChanged(platform::FileSystem& fileSystem, std::string_view directory, std::string_view name,
                 std::uint32_t storedTimeStamp, std::uint32_t storedSize);

}  // namespace dbf
