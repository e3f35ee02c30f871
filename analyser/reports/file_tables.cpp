/*
 * Writes one plain-text table for each source file that has functions, then a box of averages over
 * the tables. The item array is sorted first; one walk then files each item under its source file,
 * and each table merges two lists: the items defined in the file, and the rows that also hold
 * further definition sites. Running totals and extremes gather while the tables are written and
 * feed the closing box. The positions kept from the walk index the sorted array, so the array must
 * not be sorted again before the last table is done.
 */
#include "analyser/reports/file_tables.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "analyser/reports/summary.h"

namespace kav {

namespace {

// A table with this many rows or more is refused, so 8191 is the most that gets written. The
// 16-bit row counter in writeTable relies on this bound.
constexpr std::size_t kMaximumRows = 8192;

template <typename T>
struct Range {
  T total = 0;
  // Starts at the largest value of T, so the first value added always replaces it or equals it.
  // With no value added it stays there, so a minimum means something only after an add.
  T minimum = std::numeric_limits<T>::max();
  T maximum = 0;
  void add(T value) {
    // A sum of two 16-bit values is computed as int, hence the cast back to T.
    total = static_cast<T>(total + value);
    minimum = std::min(minimum, value);
    maximum = std::max(maximum, value);
  }
};

// A zero divisor gives 0.00 in the report instead of an infinity or a NaN, for example for a file
// without any counted lines.
double ratio(double dividend, double divisor) { return divisor == 0 ? 0.0 : dividend / divisor; }

// The line is kept apart from the item because a site row has the line of its own site, while the
// item's definition holds the line of the main definition.
struct Row {
  ItemRecord* item;
  std::uint32_t line;
  bool site;  // a further definition site, not the definition itself
};

// What one file's table needs, gathered in one walk over the item array.
struct FileContents {
  std::vector<std::size_t> definitions;  // positions of the items defined in the file
  std::vector<Row> rows;                 // definition rows and site rows, in array order
};

class FileTableWriter {
 public:
  explicit FileTableWriter(ReportState& state)
      : state_(state), console_(state.context.console), out_(state.context.outputs.plain),
        byLine_(state.context.options.Cs), itemRows_(state.rows),
        heading_(state.context.boxes, state.context.console, out_, "FILE FUNCTION TABLES (option -C[s])", 1,
                 "writing file function tables (option -C[s])\n") {}

  void write();

 private:
  bool writeTable(SourceFileRecord& file, FileContents& contents);
  std::unordered_map<const SourceFileRecord*, FileContents> gatherFiles() const;
  void sortRows(std::vector<Row>& rows) const;
  bool rowBefore(const Row& row, const ItemRecord& item) const;
  void writeSiteRow(const Row& row);
  void writeSummaryBox();

  ReportState& state_;
  Console& console_;
  platform::OutputFile* out_;
  const bool byLine_;
  ItemRows& itemRows_;
  // Members are initialised in the order of their declaration, and the heading is built from out_,
  // so out_ must stay declared above it.
  SectionHeading heading_;

  unsigned files_ = 0;
  // Rows per table, further definition sites included. Its total is the divisor of the
  // per-function averages in the box.
  Range<std::uint16_t> rows_;
  // The two file ranges take one value per table; the other three take one value per definition
  // row and none for site rows.
  Range<std::uint32_t> fileSizes_, fileLines_, bytes_, commentBytes_, lines_;
};

std::unordered_map<const SourceFileRecord*, FileContents> FileTableWriter::gatherFiles() const {
  std::unordered_map<const SourceFileRecord*, FileContents> files;
  for (std::size_t p = 0; p < state_.items.size(); ++p) {
    prefetchNamedItemsAhead(state_.items, p);
    ItemRecord* item = state_.items[p];
    const DefinitionRecord& definition = *item->definition;
    // An item without a file lands under the null key, which write() never looks up, so it appears
    // in no table.
    FileContents& contents = files[definition.file];
    contents.definitions.push_back(p);
    if (isPlaceholder(*item)) continue;
    // The definition row goes in before the site rows of the same item. The stable sort keeps that
    // order when name and line are equal, and the merge in writeTable counts on it.
    if (item->has(kDefinedStatus)) contents.rows.push_back({item, definition.line, false});
    // A further site may lie in another file than the definition, so its row goes to the table of
    // the site's file.
    if (item->has(kMultiplyDefinedStatus))
      for (const SourceSite& site : item->sites) files[site.file].rows.push_back({item, site.line, true});
  }
  return files;
}

void FileTableWriter::sortRows(std::vector<Row>& rows) const {
  auto before = [this](const Row& a, const Row& b) {
    // By line, names play no part. Otherwise the folded name decides and the line only breaks
    // ties, so several sites of one function stand in line order.
    if (!byLine_) {
      int byName = compareFoldedNames(a.item->name, b.item->name);
      if (byName != 0) return byName < 0;
    }
    return a.line < b.line;
  };
  // The rows come in the order of the item array, mostly this order already.
  if (!std::is_sorted(rows.begin(), rows.end(), before)) std::stable_sort(rows.begin(), rows.end(), before);
}

// Has to compare exactly as sortRows does, or the merge falls out of step. Equal name and line
// give false, so a site on the definition's own line is written after the definition.
bool FileTableWriter::rowBefore(const Row& row, const ItemRecord& item) const {
  const std::uint32_t line = item.definition->line;
  if (byLine_) return row.line < line;
  int byName = compareFoldedNames(row.item->name, item.name);
  return byName < 0 || (byName == 0 && row.line < line);
}

void FileTableWriter::writeSiteRow(const Row& row) {
  console_.ReportPrint(out_, "%-5u: ", static_cast<unsigned>(row.line));
  itemRows_.writeItemName({OutputFlavour::Plain, out_}, *row.item, NameForm::Link);
  // The number in brackets is that of the item's definition, which leads the reader from the
  // further site to the main entry.
  console_.ReportPrint(out_, "  [multiple definition of (%u)]\n", static_cast<unsigned>(row.item->definition->crossReference));
}

// False when the table has too many rows: the whole report ends then.
bool FileTableWriter::writeTable(SourceFileRecord& file, FileContents& contents) {
  heading_.write();
  state_.context.boxes.BoxedHeading(out_, file.directory + file.name, kCentred, 1, 1);
  console_.ReportPrint(out_, "\nLINE   FUNCTION%s\n", "   [SRC BYTES,CMNT BYTES,LINES,BYTES/LINE,FUNCS CALLED]");
  ++files_;
  fileSizes_.add(file.size);
  fileLines_.add(file.lines);

  std::vector<Row>& rows = contents.rows;
  sortRows(rows);
  // The check comes after the heading and the file's title, so those are already in the output
  // when the report stops here.
  if (rows.size() >= kMaximumRows) {
    console_.ScreenPrint("fatal error: function table output impossible, too many objects\n");
    return false;
  }
  // Position in the sorted rows. It only moves forward while the loop walks the definitions, so
  // each site row is written at most once.
  std::size_t next = 0;
  std::uint16_t written = 0, lines = 0, calls = 0;
  std::uint32_t bytes = 0, commentBytes = 0;
  bool calledFromElsewhere = false;
  const std::vector<std::size_t>& definitions = contents.definitions;
  for (std::size_t k = 0; k < definitions.size(); ++k) {
    state_.pollKeyboard();
    // The records of the rows ahead, and the callers of the next one, which the row reads.
    if (k + 8 < definitions.size()) __builtin_prefetch(state_.items[definitions[k + 8]]);
    // The distances shrink from 8 to 4 to 2 because each prefetch reads a pointer out of the
    // record that the earlier one fetched: the item, then its definition, then the callers.
    if (k + 4 < definitions.size()) __builtin_prefetch(state_.items[definitions[k + 4]]->definition);
    if (k + 2 < definitions.size()) __builtin_prefetch(state_.items[definitions[k + 2]]->definition->callers.data());
    const std::size_t p = definitions[k];
    ItemRecord& item = *state_.items[p];
    DefinitionRecord& definition = *item.definition;
    // Undefined items and placeholders were given no definition row in gatherFiles, so passing
    // over them must leave next where it is.
    if (!item.has(kDefinedStatus) || state_.visited(definition) || isPlaceholder(item)) continue;
    for (; next < rows.size() && rows[next].site && rowBefore(rows[next], item); ++next, ++written) writeSiteRow(rows[next]);
    // Passes the item's own definition row, whose content is written from the item itself below.
    if (next < rows.size()) ++next;

    console_.ReportPrint(out_, "%-5u: ", static_cast<unsigned>(definition.line));
    itemRows_.writeItemName({OutputFlavour::Plain, out_}, item, NameForm::Link);
    console_.ReportPrint(out_, "  (%u)", static_cast<unsigned>(definition.crossReference));
    ++written;
    bytes += definition.bytes;
    commentBytes += definition.commentBytes;
    lines = static_cast<std::uint16_t>(lines + definition.lines);
    calls = static_cast<std::uint16_t>(calls + definition.callsFrom);
    bytes_.add(definition.bytes);
    commentBytes_.add(definition.commentBytes);
    lines_.add(definition.lines);
    // Stays true for a function without callers, so an uncalled function is also tagged
    // [INTERNAL]. The first caller defined in another file ends the search.
    bool internal = true;
    const std::vector<CallerLink>& callers = definition.callers;
    for (std::size_t i = 0; i < callers.size() && internal; ++i) {
      prefetchItemsAhead(callers, i, [](const CallerLink& link) { return link.caller; });
      internal = callers[i].caller->definition->file == &file;
    }
    if (internal)
      console_.ReportPrint(out_, " [INTERNAL]");
    else
      calledFromElsewhere = true;
    console_.ReportPrint(out_, " [%lu,%lu,%u,%.2lf,%u]", static_cast<unsigned long>(definition.bytes),
                         static_cast<unsigned long>(definition.commentBytes), static_cast<unsigned>(definition.lines),
                         ratio(definition.bytes, definition.lines), static_cast<unsigned>(definition.callsFrom));
    console_.ReportPrint(out_, "\n");
    writeAliasLines(state_, p, 7);
  }
  // Sites that sort behind the last definition, or all sites when the file holds further
  // definitions only.
  for (; next < rows.size(); ++next)
    if (rows[next].site) {
      writeSiteRow(rows[next]);
      ++written;
    }

  console_.ReportPrint(out_, "[%u FUNCTIONS", static_cast<unsigned>(written));
  // Rows written include site rows, but the sums come from definitions alone. One definition of
  // 100 bytes plus one further site gives an average of 100 / 2 = 50.00 bytes.
  if (written > 0)
    console_.ReportPrint(out_, ", AVERAGE VALUES: %.2lf, %.2lf, %.2lf, %.2lf, %.2lf", ratio(bytes, written),
                         ratio(commentBytes, written), ratio(lines, written), ratio(bytes, lines), ratio(calls, written));
  console_.ReportPrint(out_, "]\n");
  rows_.add(written);
  if (!calledFromElsewhere) console_.ReportPrint(out_, "NOTE: NONE OF THESE FUNCTIONS WILL BE CALLED OUTSIDE THIS FILE!\n");
  console_.ReportPrint(out_, "\n");
  return true;
}

void FileTableWriter::writeSummaryBox() {
  Boxes& boxes = state_.context.boxes;
  // Formats into a fixed buffer, and snprintf cuts off what would go beyond 159 characters.
  auto line = [&](const char* format, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    boxes.BoxedLine(out_, text, 3, true);
  };
  const double files = files_, rows = rows_.total;
  boxes.BorderLine(out_, Border::Top, 1, 1);
  line("FILES REFERENCED                         : %u", files_);
  line("FUNCTIONS REFERENCED                     : %u", unsigned{rows_.total});
  line("AVERAGE # OF FUNCTIONS/FILE              : %.2lf  [%lu ... %lu]", ratio(rows, files),
       static_cast<unsigned long>(rows_.minimum), static_cast<unsigned long>(rows_.maximum));
  line("AVERAGE # OF BYTES/FILE                  : %.2lf  [%lu ... %lu]", ratio(fileSizes_.total, files),
       static_cast<unsigned long>(fileSizes_.minimum), static_cast<unsigned long>(fileSizes_.maximum));
  line("AVERAGE # OF LINES/FILE                  : %.2lf  [%lu ... %lu]", ratio(fileLines_.total, files),
       static_cast<unsigned long>(fileLines_.minimum), static_cast<unsigned long>(fileLines_.maximum));
  line("AVERAGE # OF BYTES/FUNCTION              : %.2lf  [%lu ... %lu]", ratio(bytes_.total, rows),
       static_cast<unsigned long>(bytes_.minimum), static_cast<unsigned long>(bytes_.maximum));
  line("AVERAGE # OF COMMENT BYTES/FUNCTION      : %.2lf  [%lu ... %lu]", ratio(commentBytes_.total, rows),
       static_cast<unsigned long>(commentBytes_.minimum), static_cast<unsigned long>(commentBytes_.maximum));
  line("AVERAGE # OF LINES/FUNCTION              : %.2lf  [%lu ... %lu]", ratio(lines_.total, rows),
       static_cast<unsigned long>(lines_.minimum), static_cast<unsigned long>(lines_.maximum));
  // Divides total bytes by total lines, so long functions weigh more than in a mean of the
  // per-function figures. 100 bytes on 10 lines and 20 bytes on 1 line give 120 / 11 = 10.91, not
  // 15.00.
  line("AVERAGE # OF BYTES/LINE                  : %.2lf", ratio(bytes_.total, lines_.total));
  boxes.BorderLine(out_, Border::Bottom, 0, 2);
}

void FileTableWriter::write() {
  sortForFileFunctionTables(state_);
  // writeTable passes over visited definitions, so marks left by an earlier list would drop
  // functions from the tables.
  state_.clearMarks();
  auto files = gatherFiles();
  for (SourceFileRecord* file : state_.context.sources.records()) {
    if (file->isUserDefinedPlace() || file->functionCount + file->redefinitionCount == 0) continue;
    // A refused table ends the report at once: the remaining files and the box of averages are
    // left out.
    if (!writeTable(*file, files[file])) return;
  }
  if (files_ > 0) writeSummaryBox();
}

}  // namespace

// Separate from the writer because writePlainLists uses it too, to bring the run's array into the
// order that this list leaves behind.
void sortForFileFunctionTables(ReportState& state) {
  if (state.context.options.Cs)
    state.sortBy([](const ItemRecord& item) { return item.definition->line; });
  else
    state.sortStandard();
}

void writeFileFunctionTables(ReportState& state) { FileTableWriter(state).write(); }

}  // namespace kav
