/*
 * Reads the system clock, fixes the process's time zone and turns a time into calendar fields and
 * text. The conversion uses the process's zone, so useGmtTimeZone has to run before calendarFields
 * for GMT results.
 */
#include "platform/clock.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void useGmtTimeZone() {
  setenv("TZ", "GMT0", 1);
  // localtime_r need not look at TZ itself, so the new value is taken over here.
  tzset();
}

TimeOfDay timeOfDay() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  // Cut, not rounded: 987654321 nanoseconds give 987.
  return {static_cast<std::int64_t>(now.tv_sec), static_cast<int>(now.tv_nsec / 1000000)};
}

std::int64_t currentTime() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::tm calendarFields(std::int64_t time) {
  std::time_t t = static_cast<std::time_t>(time);
  std::tm fields{};
  localtime_r(&t, &fields);
  return fields;
}

std::string dateText(const std::tm& fields) {
  static const char* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[64];
  std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", weekdays[fields.tm_wday % 7],
                months[fields.tm_mon % 12], fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec,
                1900 + fields.tm_year);
  return text;
}

}  // namespace platform
