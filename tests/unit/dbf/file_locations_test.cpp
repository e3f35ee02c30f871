// Where a file row puts its file, and the base name of -f.

#include <gtest/gtest.h>

#include "dbf/file_locations.h"

namespace {

using namespace dbf;

TEST(FileLocations, TurnSlashesIntoSingleBackslashes) {
  EXPECT_EQ(dosLocation("C:/SRC//LIB/X.LSP"), "C:\\SRC\\LIB\\X.LSP");
  // The backslashes and the slash in C:\\SRC\/X form runs of one or both kinds, and a mixed run
  // also shrinks to one backslash.
  EXPECT_EQ(dosLocation("C:\\\\SRC\\/X"), "C:\\SRC\\X");
  EXPECT_EQ(dosLocation("user defined name"), "user defined name");
}

TEST(FileLocations, PutTheDriveBeforeThePathButNotForTheUserDefinedPlace) {
  EXPECT_EQ(directoryText("C", "/SRC/"), "C:/SRC/");
  EXPECT_EQ(directoryText("", "/SRC/"), ":/SRC/");  // as stored, however odd
  EXPECT_EQ(directoryText("", "user defined name"), "user defined name");
  EXPECT_EQ(directoryText("C", "user defined name"), "user defined name");
}

TEST(FileLocations, ADirectoryAloneNamesTheDefaultTablesInside) {
  EXPECT_EQ(databaseBaseName("C:\\DB\\MYPROG"), "C:\\DB\\MYPROG");
  EXPECT_EQ(databaseBaseName("C:\\DB\\"), "C:\\DB\\ZOR");
  EXPECT_EQ(databaseBaseName("db/"), "db/ZOR");
  EXPECT_EQ(databaseBaseName(""), "");
}

}  // namespace
