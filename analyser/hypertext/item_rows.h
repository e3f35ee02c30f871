#pragma once
// The rows of the reports in their three renderings, each row with its plain, HTML and RTF
// literals side by side: the item name and attribute writers, the call tree's notes,
// connectors and line starts, the rows of the caller-member list, and the entries of the
// index pages and the file table. Names and file names go through the escaping of their
// rendering wherever they are written.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analyser/analysis/item_tables.h"
#include "analyser/core/console.h"
#include "analyser/core/run_options.h"
#include "analyser/hypertext/renderings.h"
#include "analyser/hypertext/rtf_topics.h"
#include "analyser/hypertext/tree_lines.h"

namespace kav {

// The defining appearance of an item (its anchor), or a reference to it (a link).
enum class NameForm { Anchor, Link };

class ItemRows {
 public:
  ItemRows(Console& console, ContextNumbers numbers) : console_(console), numbers_(numbers) {}

  // The item name; a link names its target page ("" within the call tree page). Returns the
  // characters written.
  int writeItemName(const Rendering& out, const ItemRecord& item, NameForm form, const char* targetPage = "");
  // The call tree's line of an item's defining appearance: its name as an anchor, its number
  // and status tag, file reference and multiple-definition note. The item has its number,
  // which is given. A file reference in HTML or RTF marks the file as linked from that
  // rendering.
  void writeDefiningAppearance(const Rendering& out, const ItemRecord& item, unsigned number);
  // Rows written on a thread beside the run's note the files to mark instead, for the run's
  // thread to mark once they are done: the run's thread reads the marks meanwhile.
  using LinkedFile = std::pair<SourceFileRecord*, std::uint16_t>;
  void noteLinkedFilesIn(std::vector<LinkedFile>* notes) { linkedNotes_ = notes; }

  // The call tree's pieces.
  // A reference to a numbered item, with the note after it ("...relations shown at (n)" for
  // one whose relations are shown elsewhere, "...recursive call of (n)" for one on the path,
  // with the item's number given).
  enum class TreeNote { None, RelationsShown, RecursiveCall };
  void writeReference(const Rendering& out, const ItemRecord& item, TreeNote note, unsigned number);
  // The same in plain text, with the item's name as "%s" writes it (up to a NUL): the rows
  // formatted beside the walk take it from a table and read nothing of the item's record.
  void writePlainReference(const Rendering& out, std::string_view name, TreeNote note, unsigned number);
  void writeLineStart(const Rendering& out, const LineStart& start);
  // In plain text the connector opens the row of the entry after it, which writes both.
  void writeConnector(const Rendering& out, bool last, const CharacterSet& tree);
  // The three in plain text at once, for a name that holds no line end: a reference with its
  // line start and connector, put together where the file's buffer has room for it (most of
  // the tree's rows). False where it has not, for the pieces to be written one by one.
  bool writePlainReferenceRow(const Rendering& out, const LineStart& start, bool last, const CharacterSet& tree,
                              std::string_view name, TreeNote note, unsigned number);
  // The same for a defining appearance, with its line start and connector where it has one
  // (null for the first row of a tree), and the item's name as the reference takes it.
  bool writePlainDefiningRow(const Rendering& out, const LineStart* start, bool last, const CharacterSet& tree,
                             std::string_view name, const ItemRecord& item, unsigned number);
  void writeTreeEnd(const Rendering& out);

  // The caller-member list's rows: a caller or member with its calls, "<no callers>" or
  // "<no members>", the listed function's own line, a second name of a listed definition, and
  // the separator after an entry.
  // A list names each item in a row of every caller and member of it, so the start of the
  // item's row, its name and number, is written once when the list begins, for the items given,
  // and kept by their report index; the rows name only those items.
  void beginRelatedRows(OutputFlavour flavour, const std::vector<ItemRecord*>& items);
  void writeRelated(const Rendering& out, const ItemRecord& related, unsigned calls, bool recursion);
  [[gnu::always_inline]] void prefetchRelated(const ItemRecord& related) const {
    __builtin_prefetch(relatedStarts_.data() + relatedStartSpans_[related.reportIndex].begin);
  }
  void writeNoRelated(const Rendering& out, const char* what);
  void writeOwnLine(const Rendering& out, const ItemRecord& item);
  void writeShownAt(const Rendering& out, const ItemRecord& item);
  void writeEntrySeparator(const Rendering& out);

  // The HTML name index and index frame entries of a numbered item.
  void writeNameIndexEntry(platform::OutputFile* page, const ItemRecord& item);
  void writeIndexFrameEntry(platform::OutputFile* page, const ItemRecord& item);
  // The file index page and the file table topic: a file's heading, each function defined in
  // it, the end of its block.
  void writeFileHeading(const Rendering& out, const SourceFileRecord& file);
  void writeFileFunction(const Rendering& out, const ItemRecord& item);
  void writeFileEnd(const Rendering& out);

 private:
  void markLinked(SourceFileRecord& file, std::uint16_t mark) {
    if (linkedNotes_ != nullptr)
      linkedNotes_->emplace_back(&file, mark);
    else
      file.marks |= mark;
  }

  // The call tree's rows are most of its text: one is put together here and written at once,
  // not formatted piece by piece.
  // The item name in its form, as writeItemName writes it, with the item's number; names "%s"
  // would write, up to a NUL.
  static void appendItemName(std::string& text, OutputFlavour flavour, const ItemRecord& item, NameForm form,
                             unsigned number, const char* targetPage = "");
  static void appendText(std::string& text, const char* piece);
  static void appendNumber(std::string& text, unsigned long number);
  // A number between two pieces of a row, as "before%luafter" writes it.
  static void appendNumbered(std::string& text, std::string_view before, unsigned long number, std::string_view after);
  // Number and status tag, file reference, multiple-definition note.
  void appendAttributes(OutputFlavour flavour, const ItemRecord& item, unsigned number);
  // A row starts empty, or in plain text with the connector written before it.
  void beginRow(OutputFlavour flavour) {
    if (flavour != OutputFlavour::Plain || !rowOpened_) row_.clear();
    if (flavour == OutputFlavour::Plain) rowOpened_ = false;
  }

  Console& console_;
  ContextNumbers numbers_;
  std::string row_;
  bool rowOpened_ = false;
  std::vector<LinkedFile>* linkedNotes_ = nullptr;
  // The row starts of the items of the list, one after the other, and where each item's lies.
  struct Span {
    std::uint32_t begin = 0, end = 0;
  };
  std::string relatedStarts_;
  std::vector<Span> relatedStartSpans_;  // by report index
};

}  // namespace kav
