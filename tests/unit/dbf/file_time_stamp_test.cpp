// The time stamp the database keeps of a source file, and the test whether a file changed.

#include <gtest/gtest.h>

#include <ctime>

#include "dbf/file_time_stamp.h"
#include "platform/clock.h"
#include "tests/support/fake_file_system.h"

namespace {

std::int64_t utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  return static_cast<std::int64_t>(timegm(&fields));
}

TEST(FileTimeStamp, FormulaOfTheDatabase) {
  platform::useGmtTimeZone();
  // Leap year (1996, day 60): the count of seconds plus (96 - 72) * 21600.
  EXPECT_EQ(dbf::TimeStampOf(utc(1996, 3, 1)), 825638400u);
  // Non-leap year: ((97*365 + 0)*86400) - 2207520000, smaller than Unix time by the 7 leap days since 1972.
  EXPECT_EQ(dbf::TimeStampOf(utc(1997, 1, 1)), 852076800u - 7u * 86400u);
  EXPECT_EQ(dbf::TimeStampOf(utc(1997, 1, 1, 1, 2, 3)), 852076800u - 7u * 86400u + 3723u);
  // 2000 is divisible by 400: no correction. Y = 100, D = 0: 100*365*86400 - 2207520000.
  EXPECT_EQ(dbf::TimeStampOf(utc(2000, 1, 1)), 946080000u);
  // 2004: Y = 104, D = 0, plus (104 - 72) * 21600.
  EXPECT_EQ(dbf::TimeStampOf(utc(2004, 1, 1)), 104u * 365u * 86400u - 2207520000u + 32u * 21600u);
}

TEST(FileChanged, SizeFirstThenTheTimeWithinFiveSecondsOrOneHourOff) {
  platform::useGmtTimeZone();
  platform::FakeFileSystem files;
  const std::int64_t modified = utc(2026, 5, 4, 12, 0, 0);
  files.addFile("C:/SRC/MAIN.LSP", 120, modified);
  const std::uint32_t stamp = dbf::TimeStampOf(modified);
  struct Case {
    std::uint32_t storedStamp, storedSize;
    bool changed;
  } cases[] = {
      {stamp, 120, false},
      {stamp, 121, true},            // another size counts even with the same time
      {stamp + 5, 120, false},       // a few seconds off: the same
      {stamp - 5, 120, false},
      {stamp + 6, 120, true},
      {stamp + 3600, 120, false},    // exactly an hour off: a clock moved for summer time
      {stamp - 3600 + 4, 120, false},
      {stamp + 1800, 120, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dbf::fileChanged(files, "C:/SRC/", "MAIN.LSP", c.storedStamp, c.storedSize), c.changed)
        << c.storedStamp - stamp << " " << c.storedSize;
  // A file that is gone does not count as changed.
  EXPECT_FALSE(dbf::fileChanged(files, "C:/SRC/", "GONE.LSP", 0, 0));
}

}  // namespace
