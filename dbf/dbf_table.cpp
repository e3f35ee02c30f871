#include "dbf/dbf_table.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/clock.h"

namespace dbf {

namespace {

constexpr unsigned char kVersion = 0x03;
constexpr unsigned char kHeaderEnd = 0x0D;
constexpr unsigned char kEndByte = 0x0A;  // a line feed, not the usual 0x1A
constexpr unsigned char kBlank = 0x20;
constexpr std::size_t kMinimumWorkBuffer = 50;
// With at most 255 fields of at most 255 bytes, a record length always fits its 16 bits.
static_assert(1 + kMaxFields * 255 <= 0xFFFF);

// Where the header keeps its numbers.
constexpr std::size_t kCountAt = 4;
constexpr std::size_t kHeaderLengthAt = 8;
constexpr std::size_t kRecordLengthAt = 10;
// Where a descriptor keeps its parts.
constexpr std::size_t kTypeAt = 11;
constexpr std::size_t kLengthAt = 16;
constexpr std::size_t kDecimalsAt = 17;
constexpr std::size_t kOffsetAt = 18;  // in memory only

using Descriptor = std::array<unsigned char, kDescriptorSize>;

std::uint16_t get16(const unsigned char* bytes) { return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8); }

std::uint32_t get32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void put16(unsigned char* bytes, std::uint32_t value) {
  bytes[0] = static_cast<unsigned char>(value);
  bytes[1] = static_cast<unsigned char>(value >> 8);
}

void put32(unsigned char* bytes, std::uint32_t value) {
  put16(bytes, value);
  put16(bytes + 2, value >> 16);
}

// The entries up to the first one without a name.
std::size_t definitionSize(DbfDefinition definition) {
  std::size_t n = 0;
  while (n < definition.size() && !definition[n].name.empty()) ++n;
  return n;
}

std::uint64_t definedRecordLength(DbfDefinition definition, std::size_t fields) {
  std::uint64_t length = 1;
  for (std::size_t i = 0; i < fields; ++i) length += definition[i].length;
  return length;
}

// The definition's name as a descriptor holds it: at most 10 bytes, the rest 0x00.
std::array<unsigned char, kFieldNameBytes + 1> descriptorName(std::string_view name) {
  std::array<unsigned char, kFieldNameBytes + 1> bytes{};
  if (!name.empty()) std::memcpy(bytes.data(), name.data(), std::min(name.size(), kFieldNameBytes));
  return bytes;
}

char fieldType(const Descriptor& d) { return static_cast<char>(d[kTypeAt]); }
std::size_t fieldLength(const Descriptor& d) { return d[kLengthAt]; }
std::size_t fieldOffset(const Descriptor& d) { return get16(d.data() + kOffsetAt); }

// The first field whose name starts with the given one (at most 10 bytes compared).
const Descriptor* findField(const DbfTable& table, std::string_view name) {
  std::size_t compared = std::min(name.size(), kFieldNameBytes);
  for (const Descriptor& d : table.fieldDescriptors)
    if (compared == 0 || std::memcmp(d.data(), name.data(), compared) == 0) return &d;
  return nullptr;
}

// A failed write goes to the caller's handler (which may not return) before it is reported.
bool written(const DbfTable& table, bool ok) {
  if (!ok && table.onWriteFailure) table.onWriteFailure();
  return ok;
}

bool positionAt(DbfTable& table, std::uint64_t offset) {
  return table.file.tell() == offset || table.file.seek(offset);
}

std::uint64_t recordOffset(const DbfTable& table, std::uint32_t number) {
  return headerLength(table) + static_cast<std::uint64_t>(number - 1) * recordLength(table);
}

bool isSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The number of a numeric field's text: leading blanks and a sign allowed, digits up to the
// first other byte, nothing readable is 0. Files can hold any bytes, so a value beyond 32 bits
// saturates instead of overflowing: the nearest value is as useful as any and stays defined.
std::int32_t parseNumber(const unsigned char* text, std::size_t length) {
  constexpr std::int64_t kSaturated = std::int64_t{1} << 31;
  std::size_t i = 0;
  while (i < length && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t magnitude = 0;
  for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
    magnitude = std::min(magnitude * 10 + (text[i] - '0'), kSaturated);
  std::int64_t value = negative ? -magnitude : magnitude;
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Stores a number as an integer of 1, 2 or 4 bytes; a value the width cannot hold becomes the
// nearest one it can, for the same reason as above.
bool storeNumber(void* destination, std::int32_t value, std::size_t width) {
  switch (width) {
    case 1: {
      auto narrow = static_cast<std::int8_t>(std::clamp<std::int32_t>(value, INT8_MIN, INT8_MAX));
      std::memcpy(destination, &narrow, 1);
      return true;
    }
    case 2: {
      auto narrow = static_cast<std::int16_t>(std::clamp<std::int32_t>(value, INT16_MIN, INT16_MAX));
      std::memcpy(destination, &narrow, 2);
      return true;
    }
    case 4:
      std::memcpy(destination, &value, 4);
      return true;
    default:
      return false;
  }
}

std::int32_t numberOf(const DbfTable& table, const Descriptor& field) {
  return parseNumber(table.recordBuffer.data() + fieldOffset(field), fieldLength(field));
}

// Finds a field and blanks its bytes in the record buffer; none if absent or not of the type.
unsigned char* blankedField(DbfTable& table, std::string_view name, char type, const Descriptor*& field) {
  field = findField(table, name);
  if (field == nullptr || fieldType(*field) != type) return nullptr;
  unsigned char* bytes = table.recordBuffer.data() + fieldOffset(*field);
  std::memset(bytes, kBlank, fieldLength(*field));
  return bytes;
}

[[gnu::format(printf, 1, 2)]] std::string formatted(const char* format, ...) {
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  int length = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (length < 0) return {};
  if (static_cast<std::size_t>(length) < sizeof text) return std::string(text, static_cast<std::size_t>(length));
  std::string large(static_cast<std::size_t>(length) + 1, '\0');
  va_start(arguments, format);
  std::vsnprintf(large.data(), large.size(), format, arguments);
  va_end(arguments);
  large.resize(static_cast<std::size_t>(length));
  return large;
}

void send(const NamedTableContext& context, const std::string& text) {
  if (context.message) context.message(text);
}

}  // namespace

std::uint32_t recordCount(const DbfTable& table) { return get32(table.header.data() + kCountAt); }
std::uint16_t headerLength(const DbfTable& table) { return get16(table.header.data() + kHeaderLengthAt); }
std::uint16_t recordLength(const DbfTable& table) { return get16(table.header.data() + kRecordLengthAt); }

bool createTable(std::string_view path, DbfDefinition definition, const WriteFailureHandler& onWriteFailure) {
  std::size_t fields = definitionSize(definition);
  std::uint64_t length = definedRecordLength(definition, fields);
  // Refused before the file is touched: openTable would take such a table for garbage.
  if (fields > kMaxFields) return false;

  platform::BinaryFile file;
  if (!file.create(path)) return false;

  std::size_t headerBytes = kDescriptorSize * fields + kHeaderSize + 2;
  std::vector<unsigned char> bytes(headerBytes + 1, 0);
  std::tm today = platform::calendarFields(platform::currentTime());
  bytes[0] = kVersion;
  bytes[1] = static_cast<unsigned char>((today.tm_year % 100 + 100) % 100);
  bytes[2] = static_cast<unsigned char>(today.tm_mon + 1);
  bytes[3] = static_cast<unsigned char>(today.tm_mday);
  put32(&bytes[kCountAt], 0);
  put16(&bytes[kHeaderLengthAt], static_cast<std::uint32_t>(headerBytes));
  put16(&bytes[kRecordLengthAt], static_cast<std::uint32_t>(length));
  for (std::size_t i = 0; i < fields; ++i) {
    unsigned char* descriptor = &bytes[kHeaderSize + i * kDescriptorSize];
    auto name = descriptorName(definition[i].name);
    std::memcpy(descriptor, name.data(), name.size());
    descriptor[kTypeAt] = static_cast<unsigned char>(definition[i].type);
    descriptor[kLengthAt] = definition[i].length;
    descriptor[kDecimalsAt] = definition[i].decimals;
  }
  bytes[headerBytes - 2] = kHeaderEnd;
  bytes[headerBytes - 1] = 0x00;
  bytes[headerBytes] = kEndByte;

  bool ok = file.write(bytes.data(), bytes.size());
  ok = file.close() && ok;
  if (!ok && onWriteFailure) onWriteFailure();
  return ok;
}

// A file is taken as a table only when its geometry holds together, so that no later read,
// get or put can reach outside the file or the record buffer, and no loop over the records
// can run past what the file holds:
// - it has the 32 header bytes, and its header length is at least 33 (header and the 0x0D);
// - the header length lies within the file, so every descriptor is read from the file;
// - it has at most 255 fields, (header length - 33) / 32;
// - 1 + the field lengths fit into the record length (so the record length is at least 1);
// - header length + record count * record length lies within the file (a truncated table or
//   an inflated count is refused rather than read as a run of failures).
// Every allocation is then bounded: the descriptors by the file's size, the record buffer by
// the 16-bit record length. Types, names and decimals are not judged here; checkStructure
// compares them with the definition, and getField and putField refuse unknown types.
std::unique_ptr<DbfTable> openTable(std::string_view path, WriteFailureHandler onWriteFailure) {
  auto table = std::make_unique<DbfTable>();
  table->path = std::string(path);
  table->onWriteFailure = std::move(onWriteFailure);
  platform::BinaryFile& file = table->file;
  if (!file.openExisting(path)) return nullptr;
  if (file.read(table->header.data(), kHeaderSize) != kHeaderSize) return nullptr;

  std::uint64_t size = file.size();
  std::uint16_t header = headerLength(*table);
  if (header < kHeaderSize + 1 || header > size) return nullptr;
  std::size_t fields = (header - (kHeaderSize + 1)) / kDescriptorSize;
  if (fields > kMaxFields) return nullptr;
  table->numberOfFields = static_cast<std::uint16_t>(fields);

  if (!file.seek(kHeaderSize)) return nullptr;
  table->fieldDescriptors.resize(fields);
  std::size_t offset = 1;
  std::size_t longest = 0;
  for (Descriptor& d : table->fieldDescriptors) {
    if (file.read(d.data(), d.size()) != d.size()) return nullptr;
    put16(d.data() + kOffsetAt, static_cast<std::uint32_t>(offset));
    offset += fieldLength(d);
    longest = std::max(longest, fieldLength(d));
  }
  std::uint16_t length = recordLength(*table);
  if (offset > length) return nullptr;
  if (header + static_cast<std::uint64_t>(recordCount(*table)) * length > size) return nullptr;

  table->recordBuffer.assign(length, kBlank);
  table->workBuffer.assign(std::max(longest + 1, kMinimumWorkBuffer), '\0');
  return table;
}

bool closeTable(std::unique_ptr<DbfTable>& table) {
  if (!table) return true;
  // Writes held by the file reach it only now; losing them is a failed write like any other.
  bool closed = table->file.close();
  WriteFailureHandler onWriteFailure = std::move(table->onWriteFailure);
  table.reset();
  if (!closed && onWriteFailure) onWriteFailure();
  return true;
}

bool checkStructure(const DbfTable& table, DbfDefinition definition) {
  std::size_t fields = definitionSize(definition);
  if (table.numberOfFields != fields) return false;
  if (headerLength(table) != kDescriptorSize * fields + kHeaderSize + 2) return false;
  if (recordLength(table) != definedRecordLength(definition, fields)) return false;
  for (std::size_t i = 0; i < fields; ++i) {
    const Descriptor& d = table.fieldDescriptors[i];
    auto name = descriptorName(definition[i].name);
    if (std::memcmp(d.data(), name.data(), kFieldNameBytes) != 0) return false;
    if (fieldType(d) != definition[i].type || d[kLengthAt] != definition[i].length ||
        d[kDecimalsAt] != definition[i].decimals)
      return false;
  }
  return true;
}

bool readRecord(DbfTable& table, std::uint32_t number) { return readRecord(table, table.recordBuffer, number); }

bool readRecord(DbfTable& table, std::span<unsigned char> buffer, std::uint32_t number) {
  std::uint16_t length = recordLength(table);
  if (number == 0 || number > recordCount(table) || buffer.size() < length) return false;
  bool next = table.currentRecordFlag && number == table.currentRecordNumber + 1;
  // A failed read leaves the file somewhere inside a record, so the flag must not survive it.
  table.currentRecordFlag = false;
  if (!next && !positionAt(table, recordOffset(table, number))) return false;
  if (table.file.read(buffer.data(), length) != length) return false;
  table.currentRecordNumber = number;
  table.currentRecordFlag = true;
  return true;
}

bool appendRecord(DbfTable& table) { return appendRecord(table, table.recordBuffer); }

bool appendRecord(DbfTable& table, std::span<unsigned char> buffer) {
  std::uint16_t length = recordLength(table);
  if (buffer.size() < length) return false;
  table.currentRecordFlag = false;
  std::uint32_t count = recordCount(table);
  if (count == std::numeric_limits<std::uint32_t>::max()) return false;
  // Over the 0x0A end byte.
  if (!positionAt(table, recordOffset(table, count + 1))) return false;
  buffer[0] = kBlank;
  if (!written(table, table.file.write(buffer.data(), length))) return false;
  put32(table.header.data() + kCountAt, count + 1);
  if (!table.file.seek(0)) return false;
  if (!written(table, table.file.write(table.header.data(), kHeaderSize))) return false;
  if (!table.file.seek(table.file.size())) return false;
  if (!written(table, table.file.write(&kEndByte, 1))) return false;
  table.currentRecordNumber = count + 1;
  return true;
}

bool writeRecord(DbfTable& table, std::uint32_t number) { return writeRecord(table, table.recordBuffer, number); }

bool writeRecord(DbfTable& table, std::span<unsigned char> buffer, std::uint32_t number) {
  std::uint16_t length = recordLength(table);
  // Only existing records: anything else would break the table's layout.
  if (number == 0 || number > recordCount(table) || buffer.size() < length) return false;
  table.currentRecordFlag = false;
  if (!positionAt(table, recordOffset(table, number))) return false;
  buffer[0] = kBlank;
  if (!written(table, table.file.write(buffer.data(), length))) return false;
  table.currentRecordNumber = number;
  return true;
}

bool putField(DbfTable& table, std::string_view name, std::string_view text) {
  const Descriptor* field;
  unsigned char* bytes = blankedField(table, name, 'C', field);
  if (bytes == nullptr) return false;
  if (!text.empty()) std::memcpy(bytes, text.data(), std::min(text.size(), fieldLength(*field)));
  return true;
}

bool putField(DbfTable& table, std::string_view name, std::int32_t value) {
  const Descriptor* field;
  unsigned char* bytes = blankedField(table, name, 'N', field);
  if (bytes == nullptr) return false;
  char* text = table.workBuffer.data();
  std::size_t textLength =
      static_cast<std::size_t>(std::to_chars(text, text + table.workBuffer.size(), value).ptr - text);
  std::size_t width = fieldLength(*field);
  // Right-aligned; a text too long for the field keeps its first characters.
  if (textLength <= width)
    std::memcpy(bytes + (width - textLength), text, textLength);
  else
    std::memcpy(bytes, text, width);
  return true;
}

bool updateField(DbfTable& table, std::uint32_t number, std::string_view name, std::string_view text) {
  if (findField(table, name) == nullptr || !readRecord(table, number)) return false;
  return putField(table, name, text) && writeRecord(table, number);
}

bool updateField(DbfTable& table, std::uint32_t number, std::string_view name, std::int32_t value) {
  if (findField(table, name) == nullptr || !readRecord(table, number)) return false;
  return putField(table, name, value) && writeRecord(table, number);
}

bool getField(const DbfTable& table, std::string_view name, void* destination, std::size_t size) {
  const Descriptor* field = findField(table, name);
  if (field == nullptr) return false;
  const unsigned char* bytes = table.recordBuffer.data() + fieldOffset(*field);
  switch (fieldType(*field)) {
    case 'C': {
      if (size == 0) return false;
      auto* text = static_cast<char*>(destination);
      std::size_t copied = std::min(fieldLength(*field), size - 1);
      std::memcpy(text, bytes, copied);
      text[copied] = '\0';
      std::size_t end = std::strlen(text);
      while (end > 0 && text[end - 1] == ' ') text[--end] = '\0';
      return true;
    }
    case 'N':
      return storeNumber(destination, numberOf(table, *field), std::min(fieldLength(*field), size));
    default:
      return false;
  }
}

char fieldTypeOf(const DbfTable& table, std::string_view name) {
  const Descriptor* field = findField(table, name);
  return field == nullptr ? '\0' : fieldType(*field);
}

bool getField(const DbfTable& table, std::string_view name, std::string& text) {
  const Descriptor* field = findField(table, name);
  if (field == nullptr || fieldType(*field) != 'C') return false;
  const char* bytes = reinterpret_cast<const char*>(table.recordBuffer.data()) + fieldOffset(*field);
  std::string_view value(bytes, fieldLength(*field));
  value = value.substr(0, value.find('\0'));
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  text.assign(value);
  return true;
}

bool getField(const DbfTable& table, std::string_view name, std::int32_t& value) {
  const Descriptor* field = findField(table, name);
  if (field == nullptr || fieldType(*field) != 'N') return false;
  switch (std::min<std::size_t>(fieldLength(*field), 4)) {
    case 1: {
      std::int8_t narrow;
      if (!getField(table, name, &narrow, 1)) return false;
      value = narrow;
      return true;
    }
    case 2: {
      std::int16_t narrow;
      if (!getField(table, name, &narrow, 2)) return false;
      value = narrow;
      return true;
    }
    default:
      return getField(table, name, &value, 4);
  }
}

std::string fieldText(const DbfTable& table, std::string_view name) {
  std::string text;
  getField(table, name, text);
  return text;
}

std::int32_t fieldNumber(const DbfTable& table, std::string_view name) {
  std::int32_t value = 0;
  getField(table, name, value);
  return value;
}

std::string tableFileName(std::string_view baseName, std::string_view defaultName, std::string_view suffix) {
  std::string_view drive = baseName.size() >= 2 && baseName[1] == ':' ? baseName.substr(0, 2) : std::string_view();
  std::string_view rest = baseName.substr(drive.size());
  std::size_t separator = rest.find_last_of("\\/");
  std::string_view directory = separator == std::string_view::npos ? std::string_view() : rest.substr(0, separator + 1);
  std::string_view file = rest.substr(directory.size());
  file = file.substr(0, file.find_last_of('.'));  // the extension is dropped
  if (file.empty()) return std::string(defaultName);
  std::string name(drive);
  name += directory;
  name += file.substr(0, 6);
  name += suffix;
  return name;
}

std::unique_ptr<DbfTable> openNamedTable(const NamedTableContext& context, DbfDefinition definition,
                                         std::string_view defaultName, std::string_view suffix, OpenMode mode) {
  std::string name = tableFileName(context.baseName, defaultName, suffix);
  if (mode == OpenMode::Create && !createTable(name, definition, context.onWriteFailure)) {
    send(context, formatted("error: cannot create database file %s\n", name.c_str()));
    return nullptr;
  }
  auto table = openTable(name, context.onWriteFailure);
  if (!table) {
    send(context, formatted("error: cannot open database file %s\n", name.c_str()));
    return nullptr;
  }
  if (mode == OpenMode::OpenAndCheck && !checkStructure(*table, definition)) {
    send(context, formatted("error: internal structure database file %s incorrect\n", name.c_str()));
    closeTable(table);
    return nullptr;
  }
  return table;
}

}  // namespace dbf
