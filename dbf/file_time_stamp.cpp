/*
 * Reduces a file's modification time to a 32-bit count of seconds and compares files with stored
 * values. FileTimeStamp and fileChanged both take stamps from TimeStampOf; fileChanged looks at
 * the time only when the sizes agree.
 */
#include "dbf/file_time_stamp.h"

#include <string>

#include "platform/clock.h"

namespace dbf {

std::uint32_t TimeStampOf(std::int64_t modified) {
  std::tm fields = platform::calendarFields(modified);
  std::int64_t years = fields.tm_year;  // since 1900
  // The constant is 70 years of 365 days in seconds, so the count starts at 1970.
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

namespace {

// Stamps are 32-bit and wrap; the distance is taken the short way round.
bool within(std::uint32_t a, std::uint32_t b, std::uint32_t tolerance) {
  // For a = 5 and b = 8 this wraps to 4294967293; its negation is 3, within a tolerance of 5.
  std::uint32_t distance = a - b;
  return distance <= tolerance || static_cast<std::uint32_t>(0u - distance) <= tolerance;
}

}  // namespace

bool fileChanged(platform::FileSystem& fileSystem, std::string_view directory, std::string_view name,
                 std::uint32_t storedTimeStamp, std::uint32_t storedSize) {
  // Joined without a separator, so directory must end with its own.
  std::string path = std::string(directory) + std::string(name);
  auto status = fileSystem.status(path);
  if (!status) return false;
  if (static_cast<std::uint32_t>(status->size) != storedSize) return true;
  const std::uint32_t t = TimeStampOf(status->modified);
  constexpr std::uint32_t kTolerance = 5, kHour = 3600;
  return !(within(storedTimeStamp, t, kTolerance) || within(storedTimeStamp, t - kHour, kTolerance) ||
           within(storedTimeStamp, t + kHour, kTolerance));
}

}  // namespace dbf
