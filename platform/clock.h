#pragma once
// Time zone, time of day and calendar fields.

#include <cstdint>
#include <ctime>
#include <string>

namespace platform {

// Makes the process take every time as GMT, so that file times are shown as stored.
void useGmtTimeZone();

struct TimeOfDay {
  std::int64_t seconds;
  int milliseconds;
};
TimeOfDay timeOfDay();

std::int64_t currentTime();
// Calendar fields of a time in the process's time zone.
std::tm calendarFields(std::int64_t time);
// The 24-character form "Mon Dec 21 11:21:10 1996".
std::string dateText(const std::tm& fields);

}  // namespace platform
