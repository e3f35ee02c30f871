// Files that are not sound tables: each must fail cleanly at open, at the structure check or
// at a read, and a table that opens must be readable record by record to its count.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>
#include <string>
#include <vector>

#include "dbf/dbf_table.h"
#include "dbf_test_support.h"

namespace {

using namespace dbf;
using dbf_test::handBuiltTable;
using dbf_test::le16;
using dbf_test::le32;
using dbf_test::zeros;

// Describes the table that handBuiltTable makes. With the flag byte in front, a record is 1 + 8 +
// 4 = 13 bytes long.
constexpr DbfFieldDef kHandDefinition[] = {{"NAME", 'C', 8, 0}, {"CNT", 'N', 4, 0}};

// Works on its own copy, so the caller's string stays as it was. The replacement overwrites as
// many bytes as it has, which keeps later offsets and the file length as long as it ends inside
// the string.
std::string withBytes(std::string bytes, std::size_t at, const std::string& replacement) {
  return bytes.replace(at, replacement.size(), replacement);
}

// Refused by openTable; opened but refused by checkStructure; opened and sound, however odd.
enum class Outcome { OpenFails, CheckFails, Opens };

// The bytes are the whole file. Outcome::Opens also means that checkStructure accepts the file
// against kHandDefinition.
struct HostileFile {
  const char* what;
  std::string bytes;
  Outcome outcome;
};

// Exercises whatever a table that opened offers: every record to the count, every field of
// every descriptor by its own name, both kinds of put; a read past the count fails.
void useEverything(DbfTable& table) {
  std::uint32_t count = recordCount(table);
  for (std::uint32_t number = 1; number <= count; ++number) {
    // A failed ASSERT returns from this function only, and the calling test goes on with its next
    // file.
    ASSERT_TRUE(readRecord(table, number)) << "record " << number << " of " << count;
    for (const auto& d : table.fieldDescriptors) {
      // The name is taken with a fixed length because a hostile descriptor may have no 0x00 in it.
      // If find then meets none, it gives npos and substr keeps the full length.
      std::string name(reinterpret_cast<const char*>(d.data()), kFieldNameBytes);
      name = name.substr(0, name.find('\0'));
      std::string text;
      std::int32_t value;
      char raw[300];
      // The results of the gets and puts are ignored: a field is either text or number, so some of
      // these calls must be refused. What counts is that they return.
      getField(table, name, text);
      getField(table, name, value);
      getField(table, name, raw, sizeof raw);
      // A size of 2 leaves room for one character and the closing 0x00.
      getField(table, name, raw, 2);
      putField(table, name, "some text that is rather long for most fields");
      // Written as a subtraction because 2147483648 does not fit an int, so -2147483648 would have
      // a wider type than the 32-bit argument meant here.
      putField(table, name, -2147483647 - 1);
    }
  }
  EXPECT_FALSE(readRecord(table, count + 1));
  EXPECT_FALSE(readRecord(table, 0));
}

std::vector<HostileFile> hostileFiles() {
  const std::string good = handBuiltTable();
  // A header for 256 descriptors is 32 * 256 + 34 = 8226 bytes. Record length 1 and count 0 agree
  // with the zero-length fields, which leaves the number of fields as the reason for refusal.
  std::string manyFields = withBytes(good.substr(0, 32), 8, le16(32 * 256 + 34)) + zeros(32 * 256 + 2);
  manyFields = withBytes(manyFields, 10, le16(1)) + "\x0A";
  manyFields = withBytes(manyFields, 4, le32(0));
  // One descriptor fewer, 32 * 255 + 34 = 8194 bytes, is as many fields as openTable takes.
  std::string fields255 = manyFields.substr(0, 32 * 255 + 34) + "\x0A";
  fields255 = withBytes(fields255, 8, le16(32 * 255 + 34));
  // The good file has its header in bytes 0 to 97, records at 98 and 111, and 0x0A at 124. A cut
  // at 115 thus leaves 4 bytes of the second record, and a count of 3 would need 98 + 39 = 137
  // bytes. The longer record comes with a count of 1, since 98 + 20 fits in 125 bytes but 98 + 40
  // does not. The garbage is 26 bytes, both records exactly, and needs its explicit length because
  // it contains a 0x00.
  return {
      {"an empty file", "", Outcome::OpenFails},
      {"five bytes", good.substr(0, 5), Outcome::OpenFails},
      {"the header alone", good.substr(0, 32), Outcome::OpenFails},
      {"cut inside the descriptors", good.substr(0, 60), Outcome::OpenFails},
      {"cut inside the last record", good.substr(0, 115), Outcome::OpenFails},
      {"header length 0", withBytes(good, 8, le16(0)), Outcome::OpenFails},
      {"header length 32", withBytes(good, 8, le16(32)), Outcome::OpenFails},
      {"header length beyond the file", withBytes(good, 8, le16(500)), Outcome::OpenFails},
      {"header length 65535", withBytes(good, 8, le16(0xFFFF)), Outcome::OpenFails},
      {"record length 0", withBytes(good, 10, le16(0)), Outcome::OpenFails},
      {"record length shorter than its fields", withBytes(good, 10, le16(12)), Outcome::OpenFails},
      {"field lengths beyond the record", withBytes(good, 32 + 16, "\xFF"), Outcome::OpenFails},
      {"a count beyond the file", withBytes(good, 4, le32(3)), Outcome::OpenFails},
      {"the largest count", withBytes(good, 4, le32(0xFFFFFFFF)), Outcome::OpenFails},
      {"256 fields", manyFields, Outcome::OpenFails},
      {"plain text", std::string("This is not a table, just some text.\n") + "And some more of it.\n", Outcome::OpenFails},
      {"header length 32 * n + 33", withBytes(good, 8, le16(97)), Outcome::CheckFails},
      {"header length of fewer fields", withBytes(good, 8, le16(66)), Outcome::CheckFails},
      {"a longer record", withBytes(withBytes(good, 10, le16(20)), 4, le32(1)), Outcome::CheckFails},
      {"255 fields", fields255, Outcome::CheckFails},
      {"no fields at all", withBytes(withBytes(good, 8, le16(33)), 10, le16(1)), Outcome::CheckFails},
      {"an unknown field type", withBytes(good, 32 + 11, "X"), Outcome::CheckFails},
      {"decimals", withBytes(good, 64 + 17, "\x02"), Outcome::CheckFails},
      {"a name without its 0x00", withBytes(good, 32, "NAMENAMENAM"), Outcome::CheckFails},
      {"garbage in the records", withBytes(good, 98, std::string("\xFF\x00\x01\x7F\x80" "ABCDEFGHijklmnopqrstu", 26)),
       Outcome::Opens},
      {"another version byte", withBytes(good, 0, "\x83"), Outcome::Opens},
  };
}

using HostileTables = dbf_test::TableFolder;

TEST_F(HostileTables, EachFailsCleanly) {
  for (const HostileFile& file : hostileFiles()) {
    SCOPED_TRACE(file.what);
    writeBytes("T.DBF", file.bytes);
    auto table = openTable(dos("T.DBF"));
    if (file.outcome == Outcome::OpenFails) {
      EXPECT_FALSE(table);
      continue;
    }
    ASSERT_TRUE(table);
    EXPECT_EQ(checkStructure(*table, kHandDefinition), file.outcome == Outcome::Opens);
    // Runs after a failed structure check too, since such a table is open and its records must
    // still be readable.
    useEverything(*table);
  }
}

// The baseline for the other tests: with no byte changed the table opens and passes, so a refusal
// there comes from the change made.
TEST_F(HostileTables, TheUntouchedTableIsSound) {
  writeBytes("T.DBF", handBuiltTable());
  auto table = openTable(dos("T.DBF"));
  ASSERT_TRUE(table);
  EXPECT_TRUE(checkStructure(*table, kHandDefinition));
  useEverything(*table);
}

TEST_F(HostileTables, ACutTableOpensOnlyWithAllItsRecords) {
  // Header 98 and two records of 13: the records end at 124, the 0x0A is not needed.
  const std::string good = handBuiltTable();
  for (std::size_t length = 0; length <= good.size(); ++length) {
    SCOPED_TRACE(length);
    writeBytes("T.DBF", good.substr(0, length));
    auto table = openTable(dos("T.DBF"));
    // The cast is needed because the pointer converts to bool only explicitly, and EXPECT_EQ
    // compares two values.
    EXPECT_EQ(static_cast<bool>(table), length >= 124);
    if (table) useEverything(*table);
  }
}

TEST_F(HostileTables, EveryChangedHeaderByteFailsCleanlyOrReads) {
  const std::string good = handBuiltTable();
  // Tries 98 positions with 6 values, 588 files in all. Whether one opens is left unchecked; if it
  // does, useEverything must get through it.
  for (std::size_t at = 0; at < dbf_test::kHandHeaderLength; ++at) {
    for (unsigned char value : {0x00, 0x01, 0x20, 0x7F, 0x80, 0xFF}) {
      SCOPED_TRACE(std::to_string(at) + " = " + std::to_string(value));
      std::string bytes = good;
      bytes[at] = static_cast<char>(value);
      writeBytes("T.DBF", bytes);
      auto table = openTable(dos("T.DBF"));
      if (table) useEverything(*table);
    }
  }
}

TEST_F(HostileTables, RandomBytesFailCleanlyOrRead) {
  // The seed is fixed and the standard defines this generator's output, so a failing round fails
  // again with the same bytes.
  std::mt19937 random(1996);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    std::string bytes(random() % 700, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    // Below 32 bytes there is no full header to overwrite.
    if (round % 2 == 1 && bytes.size() >= 32) {
      // A believable header over random descriptors and records reaches further in.
      unsigned fields = random() % 5;
      // Gives 33, 34 or 35 bytes beyond the descriptors. For two fields that is 97, 98 or 99, of
      // which 98 is the proper length.
      unsigned header = 33 + 32 * fields + random() % 3;
      bytes = withBytes(bytes, 4, le32(random() % 4));
      bytes = withBytes(bytes, 8, le16(header));
      bytes = withBytes(bytes, 10, le16(random() % 200));
    }
    writeBytes("T.DBF", bytes);
    auto table = openTable(dos("T.DBF"));
    if (table) useEverything(*table);
  }
}

TEST_F(HostileTables, FoldersAndPipesAreNoTables) {
  std::filesystem::create_directory(root_ / "DIR.DBF");
  // The owner may read and write the pipe, so a refusal is not a matter of permissions.
  ASSERT_EQ(mkfifo((root_ / "PIPE.DBF").c_str(), 0600), 0);
  platform::forgetDirectory(root_.string());
  EXPECT_FALSE(openTable(dos("DIR.DBF")));
  EXPECT_FALSE(openTable(dos("PIPE.DBF")));  // and does not wait for a writer
  EXPECT_FALSE(openTable(dos("MISSING.DBF")));
  EXPECT_FALSE(openTable("D:\\ZORFS.DBF"));
  EXPECT_FALSE(createTable(dos("DIR.DBF"), kHandDefinition));
  EXPECT_FALSE(createTable(dos("PIPE.DBF"), kHandDefinition));  // no reader: refused, not waited for
}

}  // namespace
