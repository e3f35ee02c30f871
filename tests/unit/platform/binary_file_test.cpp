// The random-access byte file under the tables.

#include "platform/binary_file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_folder.h"

namespace {

using platform::BinaryFile;
using BinaryFiles = kav::testing::TempFolder;

std::string readAt(BinaryFile& file, std::uint64_t offset, std::size_t size) {
  std::string bytes(size, '\0');
  EXPECT_TRUE(file.seek(offset));
  bytes.resize(file.read(bytes.data(), size));
  return bytes;
}

TEST_F(BinaryFiles, WritesAndReadsAtAnyPosition) {
  BinaryFile file;
  ASSERT_TRUE(file.create(dos("B.DAT")));
  ASSERT_TRUE(file.write("abcdef", 6));
  EXPECT_EQ(file.tell(), 6u);
  ASSERT_TRUE(file.seek(10));
  ASSERT_TRUE(file.write("XY", 2));  // beyond the end: the gap reads as zeros
  EXPECT_EQ(file.size(), 12u);
  ASSERT_TRUE(file.seek(2));
  ASSERT_TRUE(file.write("\r\n\x1A", 3));  // bytes, not text
  ASSERT_TRUE(file.close());
  EXPECT_EQ(readBytes("B.DAT"), std::string("ab\r\n\x1A" "f\0\0\0\0XY", 12));

  ASSERT_TRUE(file.openExisting(dos("b.dat")));
  EXPECT_EQ(file.size(), 12u);
  EXPECT_EQ(readAt(file, 10, 5), "XY");  // short at the end
  EXPECT_EQ(file.tell(), 12u);
  EXPECT_EQ(readAt(file, 40, 5), "");
  EXPECT_EQ(readAt(file, 0, 3), "ab\r");
  ASSERT_TRUE(file.write("CD", 2));  // a read-write file
  EXPECT_EQ(readAt(file, 0, 6), "ab\rCDf");
  ASSERT_TRUE(file.close());
  EXPECT_EQ(readBytes("B.DAT").substr(0, 6), "ab\rCDf");
}

TEST_F(BinaryFiles, ReadsSeeEveryEarlierWrite) {
  std::string bytes(100000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  writeBytes("B.DAT", bytes);
  BinaryFile file;
  ASSERT_TRUE(file.openExisting(dos("B.DAT")));
  EXPECT_EQ(readAt(file, 5, 10), bytes.substr(5, 10));
  ASSERT_TRUE(file.seek(8));
  ASSERT_TRUE(file.write("12345", 5));
  bytes.replace(8, 5, "12345");
  ASSERT_TRUE(file.seek(bytes.size()));
  ASSERT_TRUE(file.write("END", 3));
  bytes += "END";
  for (std::uint64_t offset : {6u, 0u, 12u, 40000u, 99990u, 32768u, 7u}) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(readAt(file, offset, 20), bytes.substr(offset, 20));
  }
  EXPECT_EQ(readAt(file, 1, 70000), bytes.substr(1, 70000));  // larger than any read-ahead
}

TEST_F(BinaryFiles, CreateTruncatesAndNamesTheFileAsGiven) {
  writeBytes("old.dat", "old contents");
  BinaryFile file;
  ASSERT_TRUE(file.create(dos("OLD.DAT")));  // the existing file, whatever its case
  EXPECT_EQ(file.size(), 0u);
  ASSERT_TRUE(file.close());
  EXPECT_EQ(readBytes("old.dat"), "");

  ASSERT_FALSE(file.openExisting(dos("new.dat")));  // the folder's entries are known now
  ASSERT_TRUE(file.create(dos("NEW.DAT")));
  ASSERT_TRUE(file.close());
  EXPECT_TRUE(exists("NEW.DAT"));
  EXPECT_TRUE(file.openExisting(dos("new.dat")));  // found again after its creation
}

// The pattern of a table growing row by row: a record over the end byte, the header, the end
// byte again. Held or not, the file ends with the same bytes.
void appendRows(BinaryFile& file, int rows) {
  std::string header(32, 'h');
  ASSERT_TRUE(file.write(header.data(), header.size()));
  ASSERT_TRUE(file.write("\n", 1));
  for (int row = 0; row < rows; ++row) {
    std::string record = "row " + std::to_string(row) + std::string(row % 7, '.');
    ASSERT_TRUE(file.seek(file.size() - 1));
    ASSERT_TRUE(file.write(record.data(), record.size()));
    header[0] = static_cast<char>('a' + row % 26);
    ASSERT_TRUE(file.seek(0));
    ASSERT_TRUE(file.write(header.data(), header.size()));
    ASSERT_TRUE(file.seek(file.size()));
    ASSERT_TRUE(file.write("\n", 1));
  }
}

TEST_F(BinaryFiles, HeldWritesEndAsTheSameBytes) {
  BinaryFile plain, held;
  ASSERT_TRUE(plain.create(dos("PLAIN.DAT")));
  appendRows(plain, 40000);
  ASSERT_TRUE(plain.close());
  ASSERT_TRUE(held.create(dos("HELD.DAT")));
  ASSERT_TRUE(held.close());
  ASSERT_TRUE(held.openExisting(dos("HELD.DAT")));  // for reading too
  held.holdWrites();
  appendRows(held, 40000);
  // A read sees every held write, and a write far away starts a run of its own.
  EXPECT_EQ(readAt(held, 0, 40), readBytes("PLAIN.DAT").substr(0, 40));
  ASSERT_TRUE(held.seek(held.size() + 5));
  ASSERT_TRUE(held.write("far", 3));
  ASSERT_TRUE(held.close());
  const std::string expected = readBytes("PLAIN.DAT") + std::string(5, '\0') + "far";
  EXPECT_EQ(readBytes("HELD.DAT"), expected);
}

TEST_F(BinaryFiles, FailuresKeepTheSystemText) {
  BinaryFile file;
  EXPECT_FALSE(file.openExisting(dos("MISSING.DAT")));
  EXPECT_EQ(file.errorText(), "No such file or directory\n");
  EXPECT_FALSE(file.openExisting("D:\\A.DAT"));
  EXPECT_EQ(file.errorText(), "No such file or directory\n");
  std::filesystem::create_directory(root_ / "SUB");
  EXPECT_FALSE(file.openExisting(dos("SUB")));
  EXPECT_EQ(file.errorText(), "Is a directory\n");
  EXPECT_FALSE(file.create(dos("SUB")));
  EXPECT_EQ(file.errorText(), "Is a directory\n");
  char byte;
  EXPECT_EQ(file.read(&byte, 1), 0u);
  EXPECT_FALSE(file.write("x", 1));
  EXPECT_FALSE(file.seek(0));
}

TEST_F(BinaryFiles, ACreatedFileIsForWritingOnly) {
  BinaryFile file;
  ASSERT_TRUE(file.create(dos("W.DAT")));
  ASSERT_TRUE(file.write("abc", 3));
  char bytes[3];
  ASSERT_TRUE(file.seek(0));
  EXPECT_EQ(file.read(bytes, 3), 0u);
  EXPECT_EQ(file.errorText(), "Bad file descriptor\n");
}

}  // namespace
