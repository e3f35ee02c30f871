/*
 * Turns a modification time, split into calendar fields, into a 32-bit count of seconds, and looks
 * up a file's stamp or size.
 */
#include "database/file_time_stamp.h"

#include "platform/clock.h"

namespace kav {

std::uint32_t TimeStampOf(std::int64_t modified) {
  std::tm fields = platform::calendarFields(modified);
  std::int64_t years = fields.tm_year;  // since 1900
  // 2207520000 is 70 years of 365 days in seconds, so midnight on 1 January 1970 gives 0.
  std::int64_t stamp =
      ((((years * 365 + fields.tm_yday) * 24 + fields.tm_hour) * 60 + fields.tm_min) * 60 + fields.tm_sec) -
      2207520000LL;
  if (years % 4 == 0 && (years + 1900) % 400 != 0) stamp += (years - 72) * 21600;
  return static_cast<std::uint32_t>(stamp);
}

std::uint32_t FileTimeStamp(platform::FileSystem& fileSystem, std::string_view path) {
  auto status = fileSystem.status(path);
  return status ? TimeStampOf(status->modified) : 0;
}

std::uint32_t FileSize(platform::FileSystem& fileSystem, std::string_view path) {
  auto status = fileSystem.status(path);
  // A size of 4 GiB or more keeps its low 32 bits.
  return status ? static_cast<std::uint32_t>(status->size) : 0;
}

}  // namespace kav
