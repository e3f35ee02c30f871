// The dBase table layer: the bytes of created and appended tables, records, fields, names.

#include "dbf/dbf_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "dbf_test_support.h"
#include "platform/clock.h"

namespace {

using namespace dbf;
using dbf_test::TableFolder;

// The fields start at record offsets 1, 81, 86 and 91, so a record has 1 + 80 + 3 * 5 = 96 bytes.
// The header has 32 + 4 * 32 + 2 = 162. The sizes and offsets in the tests that use this
// definition follow from these two numbers.
constexpr DbfFieldDef kFunctions[] = {
    {"NAME", 'C', 80, 0}, {"ID_D", 'N', 5, 0}, {"STATUS", 'N', 5, 0}, {"MCNT", 'N', 5, 0}};

// Going through unsigned char keeps a byte of 0x80 or more from turning negative. at() throws when
// the file is too short, instead of reading past it.
unsigned byteAt(const std::string& bytes, std::size_t at) { return static_cast<unsigned char>(bytes.at(at)); }
// The low byte comes first, and the shift binds tighter than the |: the bytes A2 00 give 0xA2 | 0
// << 8 = 162.
unsigned le16At(const std::string& bytes, std::size_t at) { return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8; }
// The upper half is widened to an unsigned 32-bit value before the shift, so its top bit does not
// end up in a sign.
std::uint32_t le32At(const std::string& bytes, std::size_t at) {
  return le16At(bytes, at) | static_cast<std::uint32_t>(le16At(bytes, at + 2)) << 16;
}

// Looks into the record buffer directly, so that what putField stored is checked without relying
// on getField. The offset counts from the flag byte at 0, and the caller must keep offset plus
// length inside the buffer.
std::string fieldText(const DbfTable& table, std::size_t offset, std::size_t length) {
  return std::string(reinterpret_cast<const char*>(table.recordBuffer.data()) + offset, length);
}

using Tables = TableFolder;

std::string recordName(unsigned number) {
  std::string name = "R";
  name += std::to_string(number);
  return name;
}

TEST_F(Tables, EmptyTableHoldsHeaderDescriptorsAndEndBytes) {
  // The date is taken before and after the creation, because midnight may pass between them; the
  // header must carry one of the two days.
  std::tm before = platform::calendarFields(platform::currentTime());
  ASSERT_TRUE(createTable(dos("FS.DBF"), kFunctions));
  std::tm after = platform::calendarFields(platform::currentTime());

  std::string bytes = readBytes("FS.DBF");
  // 162 header bytes and the end byte 0x0A.
  ASSERT_EQ(bytes.size(), 163u);
  EXPECT_EQ(byteAt(bytes, 0), 0x03u);
  auto sameDay = [&](const std::tm& t) {
    // tm_year counts from 1900, so 2031 is 131 and is stored as 31. tm_mon starts at 0 and needs
    // the + 1, while tm_mday already starts at 1.
    return byteAt(bytes, 1) == static_cast<unsigned>(t.tm_year % 100) &&
           byteAt(bytes, 2) == static_cast<unsigned>(t.tm_mon + 1) && byteAt(bytes, 3) == static_cast<unsigned>(t.tm_mday);
  };
  EXPECT_TRUE(sameDay(before) || sameDay(after));
  EXPECT_EQ(le32At(bytes, 4), 0u);
  EXPECT_EQ(le16At(bytes, 8), 162u);
  EXPECT_EQ(le16At(bytes, 10), 96u);
  EXPECT_EQ(bytes.substr(12, 20), dbf_test::zeros(20));
  EXPECT_EQ(bytes.substr(32, 32), dbf_test::descriptor("NAME", 'C', 80));
  EXPECT_EQ(bytes.substr(64, 32), dbf_test::descriptor("ID_D", 'N', 5));
  EXPECT_EQ(bytes.substr(96, 32), dbf_test::descriptor("STATUS", 'N', 5));
  EXPECT_EQ(bytes.substr(128, 32), dbf_test::descriptor("MCNT", 'N', 5));
  // The length 3 is given because the string would otherwise end at its 0x00. Bytes 160 and 161
  // close the header, and byte 162 is the end byte.
  EXPECT_EQ(bytes.substr(160), std::string("\x0D\x00\x0A", 3));
}

TEST_F(Tables, FieldNamesAreCutToTenCharacters) {
  const DbfFieldDef longName[] = {{"ABCDEFGHIJKLMN", 'C', 3, 0}};
  ASSERT_TRUE(createTable(dos("T.DBF"), longName));
  EXPECT_EQ(readBytes("T.DBF").substr(32, 32), dbf_test::descriptor("ABCDEFGHIJ", 'C', 3));
  auto table = openTable(dos("T.DBF"));
  ASSERT_TRUE(table);
  // The definition still has its 14 letters, so checkStructure must cut the name the same way
  // createTable did.
  EXPECT_TRUE(checkStructure(*table, longName));
  EXPECT_TRUE(putField(*table, "ABCDEFGHIJXYZ", "abc"));  // only 10 bytes of the name count
}

TEST_F(Tables, AnEntryWithoutANameEndsTheDefinition) {
  // Only A counts: one descriptor and a record of 1 + 2 = 3 bytes. Neither the nameless entry nor
  // B behind it adds anything.
  const DbfFieldDef ended[] = {{"A", 'C', 2, 0}, {"", 'N', 0, 0}, {"B", 'N', 9, 0}};
  ASSERT_TRUE(createTable(dos("T.DBF"), ended));
  std::string bytes = readBytes("T.DBF");
  EXPECT_EQ(le16At(bytes, 8), 32u * 1 + 34);
  EXPECT_EQ(le16At(bytes, 10), 3u);
}

TEST_F(Tables, AppendOverwritesTheEndByteAndRewritesTheCount) {
  ASSERT_TRUE(createTable(dos("FS.DBF"), kFunctions));
  auto table = openTable(dos("FS.DBF"));
  ASSERT_TRUE(table);
  ASSERT_TRUE(putField(*table, "NAME", "car"));
  ASSERT_TRUE(putField(*table, "ID_D", -42));
  // Six digits for a field of five: the put succeeds and the last digit is lost, as the stored
  // 12345 below shows.
  ASSERT_TRUE(putField(*table, "STATUS", 123456));
  ASSERT_TRUE(putField(*table, "MCNT", 7));
  table->recordBuffer[0] = '*';  // the flag is always written blank
  ASSERT_TRUE(appendRecord(*table));
  EXPECT_EQ(recordCount(*table), 1u);
  EXPECT_EQ(table->currentRecordNumber, 1u);

  std::string bytes = readBytes("FS.DBF");
  // 162 + 96 + 1: the record begins at 162, where the end byte of the empty table stood, and a new
  // end byte follows it.
  ASSERT_EQ(bytes.size(), 259u);
  EXPECT_EQ(le32At(bytes, 4), 1u);
  EXPECT_EQ(bytes.substr(162, 96), " car" + std::string(77, ' ') + "  -42" + "12345" + "    7");
  EXPECT_EQ(byteAt(bytes, 258), 0x0Au);

  ASSERT_TRUE(putField(*table, "NAME", "cdr"));
  ASSERT_TRUE(appendRecord(*table));
  bytes = readBytes("FS.DBF");
  // The second record starts at 258, over the previous end byte, and the file grows by exactly one
  // record to 162 + 2 * 96 + 1.
  ASSERT_EQ(bytes.size(), 355u);
  EXPECT_EQ(le32At(bytes, 4), 2u);
  EXPECT_EQ(bytes.substr(258, 4), " cdr");
  EXPECT_EQ(byteAt(bytes, 354), 0x0Au);
}

// Three numeric fields of widths 1, 5 and 11 at record offsets 1, 2 and 7.
constexpr DbfFieldDef kWidths[] = {{"ONE", 'N', 1, 0}, {"FIVE", 'N', 5, 0}, {"ELEVEN", 'N', 11, 0}};

TEST_F(Tables, NumbersAreRightAlignedAndCutToTheirFirstCharacters) {
  ASSERT_TRUE(createTable(dos("N.DBF"), kWidths));
  auto table = openTable(dos("N.DBF"));
  ASSERT_TRUE(table);
  // A number too wide for its field keeps its leading characters, not its value: -7 in one
  // character leaves just the minus sign, and INT_MIN in five leaves -2147. Eleven characters hold
  // any 32-bit number, sign included.
  struct Case {
    const char* field;
    std::int32_t value;
    std::size_t offset, length;
    const char* stored;
  } cases[] = {
      {"FIVE", -42, 2, 5, "  -42"},          {"FIVE", 123456, 2, 5, "12345"},
      {"FIVE", 0, 2, 5, "    0"},            {"FIVE", 99999, 2, 5, "99999"},
      {"ONE", 7, 1, 1, "7"},                 {"ONE", -7, 1, 1, "-"},
      {"ELEVEN", INT_MIN, 7, 11, "-2147483648"}, {"ELEVEN", INT_MAX, 7, 11, " 2147483647"},
      {"FIVE", INT_MIN, 2, 5, "-2147"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
    // The field is filled with x first, so that a byte putField leaves out shows up in the
    // comparison.
    std::memset(table->recordBuffer.data() + c.offset, 'x', c.length);
    ASSERT_TRUE(putField(*table, c.field, c.value));
    EXPECT_EQ(fieldText(*table, c.offset, c.length), c.stored);
  }
  EXPECT_FALSE(putField(*table, "FIVE", "12"));  // a text is no number
}

constexpr DbfFieldDef kTexts[] = {{"SHORT", 'C', 5, 0}, {"COUNT", 'N', 5, 0}};

TEST_F(Tables, TextsAreLeftAlignedBlankFilledAndCut) {
  ASSERT_TRUE(createTable(dos("C.DBF"), kTexts));
  auto table = openTable(dos("C.DBF"));
  ASSERT_TRUE(table);
  // The blanks added on storing cannot be told from blanks of the value. Reading therefore drops
  // trailing ones and keeps leading ones: " X " comes back as " X".
  struct Case {
    const char* value;
    const char* stored;
    const char* read;
  } cases[] = {{"AB", "AB   ", "AB"}, {"ABCDEFG", "ABCDE", "ABCDE"}, {"", "     ", ""}, {" X ", " X   ", " X"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ASSERT_TRUE(putField(*table, "SHORT", c.value));
    EXPECT_EQ(fieldText(*table, 1, 5), c.stored);
    // Starts with other content, so the empty value must really clear the string.
    std::string text = "old";
    ASSERT_TRUE(getField(*table, "SHORT", text));
    EXPECT_EQ(text, c.read);
    char raw[16];
    ASSERT_TRUE(getField(*table, "SHORT", raw, sizeof raw));
    EXPECT_STREQ(raw, c.read);
  }
  EXPECT_FALSE(putField(*table, "SHORT", 12));  // a number is no text
}

TEST_F(Tables, TextsAreCutToTheDestinationSize) {
  ASSERT_TRUE(createTable(dos("C.DBF"), kTexts));
  auto table = openTable(dos("C.DBF"));
  ASSERT_TRUE(table);
  ASSERT_TRUE(putField(*table, "SHORT", "AB DE"));
  char raw[8];
  std::memset(raw, 'x', sizeof raw);
  // With a size of 4, three characters and the closing 0x00 fit: "AB " is copied and loses its
  // blank.
  ASSERT_TRUE(getField(*table, "SHORT", raw, 4));  // 3 bytes, then trailing blanks go
  EXPECT_STREQ(raw, "AB");
  // A size of 1 holds only the closing 0x00, which is a valid empty text. A size of 0 has no room
  // even for that and is refused.
  ASSERT_TRUE(getField(*table, "SHORT", raw, 1));
  EXPECT_STREQ(raw, "");
  EXPECT_FALSE(getField(*table, "SHORT", raw, 0));
}

constexpr DbfFieldDef kNumbers[] = {
    {"SMALL", 'N', 5, 0}, {"LARGE", 'N', 30, 0}, {"TINY", 'N', 1, 0}, {"PAIR", 'N', 2, 0}, {"THREE", 'N', 3, 0}};
// Each offset is the one before plus that field's length, starting behind the flag byte: 1 + 5 =
// 6, 6 + 30 = 36, 36 + 1 = 37, 37 + 2 = 39. They must be changed together with kNumbers.
constexpr std::size_t kSmallAt = 1, kLargeAt = 6, kTinyAt = 36, kPairAt = 37, kThreeAt = 39;

TEST_F(Tables, NumberTextIsReadLikeADecimalAndSaturates) {
  ASSERT_TRUE(createTable(dos("N.DBF"), kNumbers));
  auto table = openTable(dos("N.DBF"));
  ASSERT_TRUE(table);
  // Leading white space is skipped, one sign may follow, and digits are read up to the first other
  // character. A sign with a blank behind it has no digits, so " - 5" gives 0. Numbers beyond 32
  // bits stop at INT_MAX or INT_MIN instead of wrapping round.
  struct Case {
    const char* text;  // the 30 bytes of LARGE
    std::int32_t value;
  } cases[] = {
      {"", 0},  // all blanks
      {"                            42", 42},
      {"  -42", -42},
      {"+17", 17},
      {"12X45", 12},
      {"ABCDE", 0},
      {" - 5", 0},
      {"\t 8", 8},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"2147483648", INT_MAX},
      {"999999999999999999999999999999", INT_MAX},
      {"-99999999999999999999999999999", INT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::memset(table->recordBuffer.data() + kLargeAt, ' ', 30);
    // Copies the text without its 0x00, so the rest of the field stays blank as in a real record.
    // The texts must not be longer than 30 bytes.
    std::memcpy(table->recordBuffer.data() + kLargeAt, c.text, std::strlen(c.text));
    // The start value differs from every expected one, so a result of 0 proves that something was
    // stored.
    std::int32_t value = 12345;
    ASSERT_TRUE(getField(*table, "LARGE", value));
    EXPECT_EQ(value, c.value);
    std::int32_t raw = 12345;
    // The form with a pointer and a size must agree with the typed one when four bytes are asked
    // for.
    ASSERT_TRUE(getField(*table, "LARGE", &raw, sizeof raw));
    EXPECT_EQ(raw, c.value);
  }
}

TEST_F(Tables, NumbersAreStoredInTheWidthOfFieldAndDestination) {
  ASSERT_TRUE(createTable(dos("N.DBF"), kNumbers));
  auto table = openTable(dos("N.DBF"));
  ASSERT_TRUE(table);
  std::memcpy(table->recordBuffer.data() + kSmallAt, "99999", 5);
  std::memcpy(table->recordBuffer.data() + kTinyAt, "7", 1);
  std::memcpy(table->recordBuffer.data() + kPairAt, "-9", 2);
  std::memcpy(table->recordBuffer.data() + kThreeAt, "123", 3);

  std::int16_t pair = 0;
  // The width stored is the smaller of the field length and the destination size, here 2 of 5 and
  // 2. The value is held to the range of that width: 99999 becomes 32767, and 127 in one byte
  // below.
  ASSERT_TRUE(getField(*table, "SMALL", &pair, 2));  // 16 bits cannot hold 99999
  EXPECT_EQ(pair, INT16_MAX);
  std::int8_t byte = 0;
  ASSERT_TRUE(getField(*table, "SMALL", &byte, 1));
  EXPECT_EQ(byte, INT8_MAX);
  // A one-character field gives one byte, whatever room the destination has.
  unsigned char four[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  ASSERT_TRUE(getField(*table, "TINY", four, sizeof four));
  EXPECT_EQ(four[0], 7);
  // The second byte still has its old value, so nothing was written beyond the first.
  EXPECT_EQ(four[1], 0xEE);
  // The field's two characters are fewer than the size of 4, so a 16-bit number is stored.
  ASSERT_TRUE(getField(*table, "PAIR", &pair, 4));
  EXPECT_EQ(pair, -9);
  // Widths of 3 and of 5 or more into 8 bytes are neither 1, 2 nor 4.
  std::int64_t wide = 0;
  EXPECT_FALSE(getField(*table, "THREE", &wide, sizeof wide));
  EXPECT_FALSE(getField(*table, "SMALL", &wide, sizeof wide));
  // The same field that was just refused works with a destination of 2 bytes, because the smaller
  // width is now 2.
  ASSERT_TRUE(getField(*table, "THREE", &pair, 2));
  EXPECT_EQ(pair, 123);

  std::int32_t value = 0;
  // The typed form fills the whole 32-bit value even from a field of one or two characters: -9
  // below arrives with its sign and not as a low half.
  ASSERT_TRUE(getField(*table, "TINY", value));
  EXPECT_EQ(value, 7);
  ASSERT_TRUE(getField(*table, "PAIR", value));
  EXPECT_EQ(value, -9);
  // The typed form keeps the width rule: the smaller of 3 and 4 is 3, which is refused.
  EXPECT_FALSE(getField(*table, "THREE", value));
  std::string text;
  EXPECT_FALSE(getField(*table, "SMALL", text));  // a number is no text
}

TEST_F(Tables, FieldsAreFoundByTheirFirstNameWithThatStart) {
  // LINES stands before LINE on purpose of the search order: a name matches the first field that
  // starts with it. Asking for LINE therefore gives 111 from LINES, and the 222 of the second
  // field cannot be reached by its own name.
  const DbfFieldDef lines[] = {{"LINES", 'N', 5, 0}, {"LINE", 'N', 5, 0}, {"ABCDEFGHIJ", 'C', 2, 0}};
  ASSERT_TRUE(createTable(dos("L.DBF"), lines));
  auto table = openTable(dos("L.DBF"));
  ASSERT_TRUE(table);
  // Twelve bytes behind the flag fill the three fields: "  111", "  222" and "XY".
  std::memcpy(table->recordBuffer.data() + 1, "  111  222XY", 12);
  std::int32_t value = 0;
  ASSERT_TRUE(getField(*table, "LINE", value));
  EXPECT_EQ(value, 111);
  ASSERT_TRUE(getField(*table, "LINES", value));
  EXPECT_EQ(value, 111);
  ASSERT_TRUE(getField(*table, "L", value));
  EXPECT_EQ(value, 111);
  // The match goes one way only: the field name may be longer than the name asked for, but not
  // shorter.
  EXPECT_FALSE(getField(*table, "LINESX", value));
  EXPECT_FALSE(getField(*table, "NOTHERE", value));
  std::string text;
  ASSERT_TRUE(getField(*table, "ABCDEFGHIJKLM", text));  // 10 bytes compared
  EXPECT_EQ(text, "XY");
  EXPECT_FALSE(putField(*table, "MISSING", 1));
}

TEST_F(Tables, CheckStructureWantsEveryPartOfTheDefinition) {
  ASSERT_TRUE(createTable(dos("FS.DBF"), kFunctions));
  auto table = openTable(dos("FS.DBF"));
  ASSERT_TRUE(table);
  // The true definition must pass first, otherwise the refusals below would prove nothing.
  EXPECT_TRUE(checkStructure(*table, kFunctions));
  // Each case differs from the table in one respect. The swapped lengths 4 and 6 add up to the
  // same 96 bytes, so only a comparison field by field finds them. NAM would be enough for
  // getField to find NAME, but here the names must be equal.
  struct Case {
    const char* what;
    std::vector<DbfFieldDef> definition;
  } cases[] = {
      {"another name", {{"NAMES", 'C', 80, 0}, {"ID_D", 'N', 5, 0}, {"STATUS", 'N', 5, 0}, {"MCNT", 'N', 5, 0}}},
      {"a shorter name", {{"NAM", 'C', 80, 0}, {"ID_D", 'N', 5, 0}, {"STATUS", 'N', 5, 0}, {"MCNT", 'N', 5, 0}}},
      {"another type", {{"NAME", 'N', 80, 0}, {"ID_D", 'N', 5, 0}, {"STATUS", 'N', 5, 0}, {"MCNT", 'N', 5, 0}}},
      {"lengths swapped", {{"NAME", 'C', 80, 0}, {"ID_D", 'N', 4, 0}, {"STATUS", 'N', 6, 0}, {"MCNT", 'N', 5, 0}}},
      {"decimals", {{"NAME", 'C', 80, 0}, {"ID_D", 'N', 5, 1}, {"STATUS", 'N', 5, 0}, {"MCNT", 'N', 5, 0}}},
      {"a field fewer", {{"NAME", 'C', 80, 0}, {"ID_D", 'N', 5, 0}, {"STATUS", 'N', 5, 0}}},
      {"a field more",
       {{"NAME", 'C', 80, 0}, {"ID_D", 'N', 5, 0}, {"STATUS", 'N', 5, 0}, {"MCNT", 'N', 5, 0}, {"X", 'N', 1, 0}}},
  };
  for (const Case& c : cases) EXPECT_FALSE(checkStructure(*table, c.definition)) << c.what;
}

TEST_F(Tables, HeaderLengthAndRecordLengthMustBeThoseOfTheDefinition) {
  ASSERT_TRUE(createTable(dos("FS.DBF"), kFunctions));
  const std::string bytes = readBytes("FS.DBF");
  // Rewrites two header bytes and opens the table again.
  auto reopenWith = [&](std::size_t at, unsigned value) {
    std::string changed = bytes;
    changed.replace(at, 2, dbf_test::le16(value));
    writeBytes("FS.DBF", changed);
    return openTable(dos("FS.DBF"));
  };
  // 32 * 4 + 33: the same four descriptors but no room for the 0x00.
  auto shortHeader = reopenWith(8, 161);
  ASSERT_TRUE(shortHeader);
  // (161 - 33) / 32 = 4: the descriptors are still counted right, so the check has to fail on the
  // header length itself.
  EXPECT_EQ(shortHeader->numberOfFields, 4);
  EXPECT_FALSE(checkStructure(*shortHeader, kFunctions));
  closeTable(shortHeader);
  auto longRecord = reopenWith(10, 97);
  ASSERT_TRUE(longRecord);
  EXPECT_FALSE(checkStructure(*longRecord, kFunctions));
}

TEST_F(Tables, ARecordLongerThanTheEmptyFileOpens) {
  // A record has 1 + 255 + 255 + 7 = 518 bytes while the empty file has 131. Opening must
  // therefore not demand room for a record when the count is 0.
  const DbfFieldDef wide[] = {{"FNAME", 'C', 255, 0}, {"PATH", 'C', 255, 0}, {"SIZE", 'N', 7, 0}};
  ASSERT_TRUE(createTable(dos("W.DBF"), wide));
  EXPECT_EQ(readBytes("W.DBF").size(), 32u * 3 + 34 + 1);
  auto table = openTable(dos("W.DBF"));
  ASSERT_TRUE(table);
  EXPECT_EQ(recordLength(*table), 518);
  EXPECT_TRUE(checkStructure(*table, wide));
}

TEST_F(Tables, MoreThan255FieldsAreRefusedBeforeTheFileIsTouched) {
  // The content stands for a file that already exists; it must survive the refused creation.
  writeBytes("T.DBF", "keep");
  std::vector<DbfFieldDef> tooMany(256, DbfFieldDef{"F", 'N', 1, 0});
  EXPECT_FALSE(createTable(dos("T.DBF"), tooMany));
  EXPECT_EQ(readBytes("T.DBF"), "keep");
  // 255 is the largest number of fields accepted. They share one name, so createTable does not
  // refuse duplicates.
  std::vector<DbfFieldDef> most(255, DbfFieldDef{"F", 'N', 1, 0});
  EXPECT_TRUE(createTable(dos("T.DBF"), most));
  EXPECT_EQ(readBytes("T.DBF").size(), 32u * 255 + 35);
}

// A table of three records whose names are R1, R2, R3 and whose ID_D is 10, 20, 30.
class Records : public TableFolder {
 protected:
  // Leaves the table open with the third record still in the buffer and as the current one. Tests
  // that need another record must read it first.
  void SetUp() override {
    TableFolder::SetUp();
    ASSERT_TRUE(createTable(dos("FS.DBF"), kFunctions));
    table_ = openTable(dos("FS.DBF"));
    ASSERT_TRUE(table_);
    for (int i = 1; i <= 3; ++i) {
      ASSERT_TRUE(putField(*table_, "NAME", recordName(i)));
      ASSERT_TRUE(putField(*table_, "ID_D", 10 * i));
      ASSERT_TRUE(appendRecord(*table_));
    }
  }
  // Also runs when SetUp stopped early; closeTable accepts a table_ that holds nothing.
  void TearDown() override {
    closeTable(table_);
    TableFolder::TearDown();
  }
  // Reads from the record buffer, so it tells about the last record read or the fields put since,
  // not about the file.
  std::string name() {
    std::string text;
    EXPECT_TRUE(getField(*table_, "NAME", text));
    return text;
  }
  std::int32_t id() {
    std::int32_t value = -1;
    EXPECT_TRUE(getField(*table_, "ID_D", value));
    return value;
  }
  // Record numbers start at 1: record 3 begins at 162 + 2 * 96 = 354. For the number after the
  // last record this is the place of the end byte.
  std::uint64_t offsetOf(std::uint32_t number) { return 162 + (number - 1) * 96ull; }

  std::unique_ptr<DbfTable> table_;
};

TEST_F(Records, RecordsReadBackInAnyOrder) {
  // The order covers a forward run, steps back, a jump over a record and the same record twice.
  for (std::uint32_t number : {1u, 2u, 3u, 2u, 1u, 3u, 3u}) {
    ASSERT_TRUE(readRecord(*table_, number));
    EXPECT_EQ(name(), recordName(number));
    EXPECT_EQ(id(), 10 * static_cast<int>(number));
    EXPECT_EQ(table_->currentRecordNumber, number);
    EXPECT_TRUE(table_->currentRecordFlag);
    EXPECT_EQ(table_->file.tell(), offsetOf(number + 1));  // right after the record
  }
}

TEST_F(Records, NumbersOutsideTheTableFailWithoutTouchingTheFile) {
  ASSERT_TRUE(readRecord(*table_, 1));
  // Buffer, file position, record number and flag are all kept for comparison, because a refused
  // read must leave the whole state as it was.
  std::vector<unsigned char> before = table_->recordBuffer;
  std::uint64_t position = table_->file.tell();
  for (std::uint32_t number : {0u, 4u}) {
    EXPECT_FALSE(readRecord(*table_, number));
    EXPECT_EQ(table_->file.tell(), position);
    EXPECT_EQ(table_->recordBuffer, before);
    EXPECT_EQ(table_->currentRecordNumber, 1u);
    EXPECT_TRUE(table_->currentRecordFlag);
  }
  ASSERT_TRUE(readRecord(*table_, 2));  // the run of reads goes on
  EXPECT_EQ(name(), "R2");
  // Writing replaces existing records only; number 4, the next free one, is left to appendRecord.
  // The unchanged file size confirms it.
  EXPECT_FALSE(writeRecord(*table_, 0));
  EXPECT_FALSE(writeRecord(*table_, 4));
  EXPECT_EQ(readBytes("FS.DBF").size(), 162u + 3 * 96 + 1);
}

TEST_F(Records, ReadsStayRightAroundWritesAndAppends) {
  ASSERT_TRUE(readRecord(*table_, 1));
  ASSERT_TRUE(putField(*table_, "NAME", "first"));
  ASSERT_TRUE(writeRecord(*table_, 1));
  // The write changed the file position in between, so reading the next number must not rely on
  // where the last read stopped.
  ASSERT_TRUE(readRecord(*table_, 2));  // the next number, after a write
  EXPECT_EQ(name(), "R2");
  ASSERT_TRUE(updateField(*table_, 1, "ID_D", 11));
  ASSERT_TRUE(readRecord(*table_, 2));  // the next number again, after an update
  EXPECT_EQ(name(), "R2");
  ASSERT_TRUE(readRecord(*table_, 3));
  // The buffer still holds record 3, so the appended record takes over its other fields and only
  // the name is new.
  ASSERT_TRUE(putField(*table_, "NAME", "R4"));
  ASSERT_TRUE(appendRecord(*table_));
  ASSERT_TRUE(readRecord(*table_, 4));
  EXPECT_EQ(name(), "R4");
  ASSERT_TRUE(readRecord(*table_, 1));
  EXPECT_EQ(name(), "first");
  // Both changes to record 1 are there: the name from writeRecord and the number from updateField,
  // which did not bring back the older name.
  EXPECT_EQ(id(), 11);

  // Opened while the first table is still open, so the records and the count must already have
  // reached the file.
  auto again = openTable(dos("FS.DBF"));
  ASSERT_TRUE(again);
  EXPECT_EQ(recordCount(*again), 4u);
  const char* names[] = {"first", "R2", "R3", "R4"};
  for (std::uint32_t number = 1; number <= 4; ++number) {
    ASSERT_TRUE(readRecord(*again, number));
    std::string text;
    ASSERT_TRUE(getField(*again, "NAME", text));
    EXPECT_EQ(text, names[number - 1]);
  }
}

TEST_F(TableFolder, AFailedReadDoesNotLeadTheNextReadAstray) {
  // More records than one read-ahead block holds, so that the last ones are read afresh
  // from a file cut behind the table's back.
  ASSERT_TRUE(createTable(dos("FS.DBF"), kFunctions));
  auto table = openTable(dos("FS.DBF"));
  ASSERT_TRUE(table);
  constexpr unsigned kCount = 400;
  for (unsigned number = 1; number <= kCount; ++number) {
    ASSERT_TRUE(putField(*table, "NAME", recordName(number)));
    ASSERT_TRUE(appendRecord(*table));
  }
  const std::string bytes = readBytes("FS.DBF");
  // The file has 162 + 400 * 96 + 1 = 38563 bytes and the last record starts at 38466. Cut to
  // 38513, it keeps 47 bytes of that record, and record 399 stays whole.
  std::filesystem::resize_file(root_ / "FS.DBF", bytes.size() - 50);  // cut inside the last record
  ASSERT_TRUE(readRecord(*table, kCount - 1));
  EXPECT_FALSE(readRecord(*table, kCount));
  writeBytes("FS.DBF", bytes);
  // With the bytes back, the same read must succeed. It would not if the table still trusted a
  // position or a partly filled block from the failed one.
  ASSERT_TRUE(readRecord(*table, kCount));
  std::string name;
  ASSERT_TRUE(getField(*table, "NAME", name));
  EXPECT_EQ(name, recordName(kCount));
}

TEST_F(Records, CallerBuffersHoldARecord) {
  std::vector<unsigned char> buffer(96, 0);
  ASSERT_TRUE(readRecord(*table_, buffer, 2));
  EXPECT_EQ(std::string(buffer.begin() + 1, buffer.begin() + 3), "R2");
  std::vector<unsigned char> small(95, 0);
  // One byte short of a record is refused by read, write and append alike.
  EXPECT_FALSE(readRecord(*table_, small, 2));
  EXPECT_FALSE(writeRecord(*table_, small, 2));
  EXPECT_FALSE(appendRecord(*table_, small));

  buffer[0] = '*';
  // Byte 0 is the flag and byte 1 the R, so this turns R2 into R9.
  buffer[2] = '9';
  ASSERT_TRUE(writeRecord(*table_, buffer, 3));
  // The flag is blanked in the caller's own buffer and not only in the file, so code that keeps a
  // flag there loses it.
  EXPECT_EQ(buffer[0], ' ');
  ASSERT_TRUE(appendRecord(*table_, buffer));
  std::string bytes = readBytes("FS.DBF");
  EXPECT_EQ(bytes.substr(offsetOf(3), 3), " R9");
  EXPECT_EQ(bytes.substr(offsetOf(4), 3), " R9");
  // Record 3 was replaced in place and one record was added: 162 + 4 * 96 + 1 = 547 bytes.
  EXPECT_EQ(bytes.size(), offsetOf(5) + 1);
}

TEST_F(Records, UpdateFieldChangesOneFieldOfOneRecord) {
  ASSERT_TRUE(updateField(*table_, 2, "ID_D", -7));
  ASSERT_TRUE(updateField(*table_, 3, "NAME", "third"));
  // The four refusals are an unknown record on either side, an unknown field and a text for a
  // number. Record 1 is compared below to show that they changed nothing there.
  EXPECT_FALSE(updateField(*table_, 0, "ID_D", 1));
  EXPECT_FALSE(updateField(*table_, 4, "ID_D", 1));
  EXPECT_FALSE(updateField(*table_, 1, "NOSUCH", 1));
  EXPECT_FALSE(updateField(*table_, 1, "ID_D", "text"));
  std::string bytes = readBytes("FS.DBF");
  // Takes the flag, NAME and ID_D, 86 bytes. The neighbour of the updated field must be unchanged
  // in records 2 and 3.
  EXPECT_EQ(bytes.substr(offsetOf(1), 1 + 80 + 5), " R1" + std::string(78, ' ') + "   10");
  EXPECT_EQ(bytes.substr(offsetOf(2), 1 + 80 + 5), " R2" + std::string(78, ' ') + "   -7");
  EXPECT_EQ(bytes.substr(offsetOf(3), 1 + 80 + 5), " third" + std::string(75, ' ') + "   30");
}

TEST_F(TableFolder, AHandBuiltTableReads) {
  std::string bytes = dbf_test::handBuiltTable();
  ASSERT_EQ(bytes.size(), 125u);
  writeBytes("HAND.DBF", bytes);
  // The file was written with a name in capitals, so it is found regardless of case, while the
  // path keeps the spelling it was opened with.
  auto table = openTable(dos("hand.dbf"));
  ASSERT_TRUE(table);
  const DbfFieldDef definition[] = {{"NAME", 'C', 8, 0}, {"CNT", 'N', 4, 0}};
  EXPECT_TRUE(checkStructure(*table, definition));
  EXPECT_EQ(recordCount(*table), 2u);
  EXPECT_EQ(table->path, dos("hand.dbf"));

  std::string text;
  std::int32_t count = 0;
  ASSERT_TRUE(readRecord(*table, 1));
  ASSERT_TRUE(getField(*table, "NAME", text));
  ASSERT_TRUE(getField(*table, "CNT", count));
  EXPECT_EQ(text, "ALPHA");
  EXPECT_EQ(count, 12);
  ASSERT_TRUE(readRecord(*table, 2));  // the deletion flag is not looked at
  ASSERT_TRUE(getField(*table, "NAME", text));
  ASSERT_TRUE(getField(*table, "CNT", count));
  EXPECT_EQ(text, "BETA");
  EXPECT_EQ(count, -3);
  EXPECT_FALSE(readRecord(*table, 3));
  // Closing also empties the caller's pointer, which makes a second close harmless: it finds
  // nothing and still reports success.
  EXPECT_TRUE(closeTable(table));
  EXPECT_FALSE(table);
  EXPECT_TRUE(closeTable(table));  // none is accepted
}

}  // namespace
