#pragma once
// Single-file dBase III tables: created, opened, read and written record by record. The layer
// knows nothing of what the tables mean; a table is described by a list of field definitions.
// Only character ("C") and numeric ("N", integers) fields occur.
//
// File layout (multi-byte integers little-endian): a 32-byte header (version 0x03, creation
// date as year % 100, month, day; record count, 32 bits; header length 32 * fields + 34;
// record length 1 + the field lengths), one 32-byte descriptor per field (name in 11 bytes
// filled with 0x00, type, field length at 16, decimals at 17), then 0x0D 0x00; the records
// from the header length on, each a blank deletion flag and the fields; a final 0x0A.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/binary_file.h"

namespace dbf {

/// One field of a table definition.
struct DbfFieldDef {
  std::string_view name;  // only its first 10 characters are used
  char type;              // 'C' or 'N'
  std::uint8_t length;
  std::uint8_t decimals;
};

/// The fields of a table in order; an entry without a name, if any, ends the list early.
using DbfDefinition = std::span<const DbfFieldDef>;

/// Called on every failed write; the analyser throws its disk-full stop from it.
using WriteFailureHandler = std::function<void()>;
/// Receives a finished message text, line end included.
using MessageSink = std::function<void(const std::string& text)>;

inline constexpr std::size_t kHeaderSize = 32;
inline constexpr std::size_t kDescriptorSize = 32;
inline constexpr std::size_t kFieldNameBytes = 10;
/// More fields than this mark a file as garbage; real tables have a handful.
inline constexpr std::size_t kMaxFields = 255;

/// An open table.
struct DbfTable {
  std::string path;
  platform::BinaryFile file;
  std::array<unsigned char, kHeaderSize> header{};  // record count kept up to date
  std::uint16_t numberOfFields = 0;
  // As read; bytes 18 and 19 of each hold the field's offset in the record.
  std::vector<std::array<unsigned char, kDescriptorSize>> fieldDescriptors;
  std::vector<unsigned char> recordBuffer;  // record length bytes: the current record
  std::vector<char> workBuffer;             // number conversions
  std::uint32_t currentRecordNumber = 0;    // the record last read or written
  // Set by readRecord: the file stands right after the current record.
  bool currentRecordFlag = false;
  WriteFailureHandler onWriteFailure;
};

std::uint32_t recordCount(const DbfTable& table);
std::uint16_t headerLength(const DbfTable& table);
std::uint16_t recordLength(const DbfTable& table);

/// Writes an empty table. A definition with more than kMaxFields fields is refused before the
/// file is touched.
bool createTable(std::string_view path, DbfDefinition definition, const WriteFailureHandler& onWriteFailure = {});
/// Opens an existing table for reading and writing; none for a file that is not a sound table.
std::unique_ptr<DbfTable> openTable(std::string_view path, WriteFailureHandler onWriteFailure = {});
/// Closes the file and frees the table; an empty pointer is accepted. Always true; a close
/// that loses written bytes goes to the table's write failure handler.
bool closeTable(std::unique_ptr<DbfTable>& table);
/// True only if the table's header and descriptors match the definition exactly.
bool checkStructure(const DbfTable& table, DbfDefinition definition);

/// Reads record number (1 to the record count) into the record buffer, or into buffer, which
/// must hold a record.
bool readRecord(DbfTable& table, std::uint32_t number);
bool readRecord(DbfTable& table, std::span<unsigned char> buffer, std::uint32_t number);
/// Adds the record buffer (or buffer) at the end of the table.
bool appendRecord(DbfTable& table);
bool appendRecord(DbfTable& table, std::span<unsigned char> buffer);
/// Overwrites record number (1 to the record count) with the record buffer (or buffer).
bool writeRecord(DbfTable& table, std::uint32_t number);
bool writeRecord(DbfTable& table, std::span<unsigned char> buffer, std::uint32_t number);

/// Sets a field of the record buffer: a text for "C", a number for "N".
bool putField(DbfTable& table, std::string_view name, std::string_view text);
bool putField(DbfTable& table, std::string_view name, std::int32_t value);
/// Reads record number, sets one field and writes the record back.
bool updateField(DbfTable& table, std::uint32_t number, std::string_view name, std::string_view text);
bool updateField(DbfTable& table, std::uint32_t number, std::string_view name, std::int32_t value);

/// A field of the record buffer. "C": at most size - 1 bytes and a 0x00, trailing blanks
/// removed. "N": the number as an integer of min(field length, size) bytes, which must be
/// 1, 2 or 4.
bool getField(const DbfTable& table, std::string_view name, void* destination, std::size_t size);
/// The type of the field found by name ('C' or 'N' in sound tables), or 0 when there is none.
char fieldTypeOf(const DbfTable& table, std::string_view name);
/// The text of a "C" field, up to a 0x00, trailing blanks removed.
bool getField(const DbfTable& table, std::string_view name, std::string& text);
/// The number of an "N" field, as getField with a 4-byte destination, widened to 32 bits.
bool getField(const DbfTable& table, std::string_view name, std::int32_t& value);
/// The same as values: the text of a "C" field and the number of an "N" field, empty and 0
/// for a field that the table does not have.
std::string fieldText(const DbfTable& table, std::string_view name);
std::int32_t fieldNumber(const DbfTable& table, std::string_view name);

/// The file name of one table: the base name's drive and directory, its file name cut to 6
/// characters without extension, and the suffix; without a base name, or for one without a
/// file name, the default name unchanged.
std::string tableFileName(std::string_view baseName, std::string_view defaultName, std::string_view suffix);

/// What a caller gives for opening tables by name.
struct NamedTableContext {
  std::string baseName;             // the database base name, empty for none
  MessageSink message;              // the console of the calling program
  WriteFailureHandler onWriteFailure;
};

enum class OpenMode { Open = 0, OpenAndCheck = 1, Create = 2 };

/// Names the table by tableFileName, then creates it (Create), opens it, and checks its
/// structure (OpenAndCheck); each failure sends its message and gives none.
std::unique_ptr<DbfTable> openNamedTable(const NamedTableContext& context, DbfDefinition definition,
                                         std::string_view defaultName, std::string_view suffix, OpenMode mode);

}  // namespace dbf
