#pragma once
// The plain rows of the call tree, formatted beside its walk. The walk decides every row (the
// item, whether it was met before, the bars before it) and notes it as a step; threads beside
// it turn the steps of each part of the tree into text, which goes into the file part after
// part, copied by the thread that formats the oldest part. The formatting reads the items,
// their names and their definitions, which lie anywhere in memory, and takes longer than the
// walk: it runs on other cores, and the walk formats parts itself while it waits for them. Rows
// of hundreds of bars and blanks cost as much to copy as to format: once a part of them is
// handed over, the walk writes the rest itself.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "analyser/core/console.h"
#include "analyser/hypertext/item_rows.h"
#include "analyser/hypertext/tree_lines.h"
#include "analyser/reports/call_tree_graph.h"
#include "platform/cores.h"

namespace kav {

class CallTreeRows {
 public:
  // A row of the walk, the end of a tree or a change of the line starts. A row that is not the
  // first of its tree opens with its line start and the connector of its entry. One word, made
  // in registers and stored at once: it is written on the walk's core and read on a
  // formatter's, and a step put together field by field in memory and then copied would stall
  // the walk until those stores had left for the cache.
  class Step {
   public:
    enum class Kind : std::uint8_t { Row, TreeEnd, LineChange };
    static constexpr std::uint8_t kDefining = 0x01;  // Row: the function met for the first time
    static constexpr std::uint8_t kLast = 0x02;      // Row: the last entry of its list
    static constexpr std::uint8_t kMore = 0x01;      // LineChange

    // The row of an entry of a list, after a line start of the given length, or with length 0
    // the first row of a tree; with the item's number, which the rows take from here: the
    // definition lies anywhere in memory, and gets its number from the formatter of its first
    // row.
    static Step row(CallTreeGraph::Index item, std::uint16_t number, std::size_t length, bool last, bool defining,
                    ItemRows::TreeNote note = ItemRows::TreeNote::None) {
      return Step(Kind::Row, item, static_cast<std::uint16_t>(length), number,
                  static_cast<std::uint8_t>((defining ? kDefining : 0) | (last ? kLast : 0) |
                                            static_cast<std::uint8_t>(note) << 2));
    }
    static Step treeEnd() { return Step(Kind::TreeEnd, 0, 0, 0, 0); }
    static Step lineChange(const TreeLineStarts::Change& change) {
      return Step(Kind::LineChange, 0, change.length, change.bar,
                  static_cast<std::uint8_t>((change.more ? kMore : 0) | static_cast<std::uint8_t>(change.kind) << 1));
    }

    // As one word, and back.
    std::uint64_t word() const { return word_; }
    static Step of(std::uint64_t word) { return Step(word); }

    Kind kind() const { return static_cast<Kind>(word_ >> 48 & 0xFF); }
    CallTreeGraph::Index item() const { return static_cast<CallTreeGraph::Index>(word_); }  // Row
    // Row: of its line start, 0 for none; LineChange: the change's.
    std::uint16_t length() const { return field(16); }
    std::uint16_t number() const { return field(32); }  // Row
    bool has(std::uint8_t flag) const { return (flags() & flag) != 0; }
    ItemRows::TreeNote note() const { return static_cast<ItemRows::TreeNote>(flags() >> 2); }
    TreeLineStarts::Change change() const {
      TreeLineStarts::Change change;
      change.kind = static_cast<TreeLineStarts::Change::Kind>(flags() >> 1);
      change.more = has(kMore);
      change.length = length();
      change.bar = field(32);
      return change;
    }

   private:
    // Above the item and the length: a row's number or a change's bar; the kind; a row's
    // kDefining, kLast and the reference's note above them, or a change's kMore and its kind
    // above it.
    Step(Kind kind, CallTreeGraph::Index item, std::uint16_t length, std::uint16_t numberOrBar, std::uint8_t flags)
        : word_(std::uint64_t{item} | std::uint64_t{length} << 16 | std::uint64_t{numberOrBar} << 32 |
                std::uint64_t{static_cast<std::uint8_t>(kind)} << 48 | std::uint64_t{flags} << 56) {}
    explicit Step(std::uint64_t word) : word_(word) {}
    std::uint8_t flags() const { return static_cast<std::uint8_t>(word_ >> 56); }
    std::uint16_t field(unsigned shift) const { return static_cast<std::uint16_t>(word_ >> shift); }

    std::uint64_t word_;
  };
  static_assert(sizeof(Step) == 8);

  // A row as its step notes it, written to a rendering: its line start, as the given line has
  // it, its connector, then its item. The walk writes its rows so where none are formatted
  // beside it. A plain reference names its item from the graph.
  static void writeRow(ItemRows& rows, const Rendering& out, const Step& step, const CallTreeGraph& graph,
                       const TreeLineStarts& lines, const CharacterSet& tree);

  // The rows go into the plain file through the walk's console. The walk's line, as it stands
  // when a part begins, is the line the part's formatter starts from.
  CallTreeRows(Console& walkConsole, platform::OutputFile* plain, ContextNumbers numbers, const CharacterSet& tree,
               const CallTreeGraph& graph, const TreeLineStarts& walkLines, unsigned threads);
  CallTreeRows(const CallTreeRows&) = delete;
  CallTreeRows& operator=(const CallTreeRows&) = delete;
  // Stops the formatters: rows not yet in the file when the walk stops stay out of it.
  ~CallTreeRows();
  // False when no thread could be had for a formatter.
  bool formatting() const { return !formatters_.empty(); }
  // False once the rows of a part handed over were long (kLongLineStart): the walk then writes
  // the rest itself, after finish().
  bool paying() const { return !longRows_; }

  void add(Step step) {
    if (current_->full()) handOver();
    current_->add(step);
  }
  // Copies the rows of every part into the file, in order. What a formatter threw, the walk's
  // thread throws in its part's turn.
  void finish();

 private:
  static constexpr std::size_t kStepsAPart = 2048;
  // A part ends before its text would outgrow the buffer it is formatted into: a second buffer
  // is memory the run has not touched, and each of its pages costs a fault. Its text is guessed
  // from its line starts and a row's usual rest.
  static constexpr std::size_t kPartBuffer = std::size_t{1} << 17;
  static constexpr std::size_t kPartText = kPartBuffer - kPartBuffer / 8;
  static constexpr std::size_t kRowRest = 48;
  // Parts handed over and not yet in the file, at most: the walk waits for the oldest beyond.
  // A part's formatting takes several times as long as the walk takes to fill one.
  static constexpr std::size_t kPartsInFlight = 16;
  // The mean length of the line starts of a part above which its rows are long: lines of
  // hundreds of bars and blanks, where copying the text costs what formatting it does.
  static constexpr std::size_t kLongLineStart = 512;

  struct Part {
    // Its buffer taken here, on the walk's thread, from the heap that lies on large pages: taken
    // on a formatter's, each of its small pages would cost a fault while the walk waits.
    explicit Part(const TreeLineStarts& walkLines) : lines(walkLines) {
      text.keepInMemory(platform::StreamMode::Text, kPartBuffer);
    }
    bool full() const { return count >= kStepsAPart || bars + count * kRowRest >= kPartText; }
    void add(Step step) {
      platform::storeStreamed(&steps[count++], step.word());
      if (step.kind() == Step::Kind::Row) {
        rows += step.length() != 0;
        bars += step.length();
      }
    }
    Step step(std::size_t i) const { return Step::of(steps[i]); }
    TreeLineStarts lines;
    // The steps' words, written past the caches: a formatter on another core reads them, and the
    // walk's store into a line that a formatter read last would wait to take the line back.
    std::unique_ptr<std::uint64_t[]> steps{new std::uint64_t[kStepsAPart]};
    std::size_t count = 0;
    // Counted here, in memory that only the walk touches until the part is handed over: the
    // fields of the rows' object lie beside what the formatters read for every row.
    std::size_t rows = 0, bars = 0;  // the rows after a line start, their line starts' length
    platform::OutputFile text;
    std::exception_ptr failure;
    bool formatted = false;  // under the lock
  };
  struct Formatter {
    Formatter(Console& run, ContextNumbers numbers) : console(run), rows(console.console(), numbers) {}
    KeptConsole console;
    ItemRows rows;
    std::thread thread;
  };

  void beginPart();
  void handOver();
  // Marks the part formatted, under the lock; then copies the formatted parts at the front into
  // the file, in order, while no other thread does. So whichever thread formats the oldest part
  // copies it, and the walk copies only where it formats.
  void partFormatted(Part& part, std::unique_lock<std::mutex>& guard);
  // Waits until at most `most` parts are handed over and not yet copied (with 0, until the last
  // copy is done), formatting meanwhile the parts no formatter has taken. Throws, in its part's
  // turn, what a formatter threw, and stops on a failed write.
  void awaitCopied(std::size_t most);
  void formatParts(Formatter& formatter);
  // Spins a while for a part to format or the end: parts come every few tens of microseconds,
  // and a thread woken from its sleep takes longer to come back.
  void awaitWork() const;
  // The part handed over first that no formatter has taken, under the lock; null for none.
  Part* takeWaiting();
  // The rows read their items' names, which lie anywhere in the graph's table: fetched some
  // rows ahead of the i-th. (The defining rows' records, fetched ahead through the items, took
  // the formatters longer: each fetch waited on the record before it.)
  void fetchNamesAhead(const Part& part, std::size_t i) const;
  void format(Part& part, Formatter& formatter) const;
  void stopFormatters();

  Console& walkConsole_;
  platform::OutputFile* const plain_;
  const CharacterSet& tree_;
  const CallTreeGraph& graph_;
  const TreeLineStarts& walkLines_;
  std::unique_ptr<Part> current_;
  std::mutex lock_;
  std::condition_variable work_;       // a part to format, or the end
  std::condition_variable progress_;   // a part formatted or copied
  std::deque<std::unique_ptr<Part>> inFlight_;  // handed over, in order
  std::deque<Part*> waiting_;                   // handed over, not yet taken by a formatter
  std::atomic<bool> workPending_{false};        // waiting_ holds a part, or the end has come
  // Parts copied into the file, for the next ones: their memory is at hand in the caches. Under
  // the lock, like the flag after it.
  std::vector<std::unique_ptr<Part>> spare_;
  bool copying_ = false;              // a thread copies a part into the file
  std::exception_ptr copyFailure_;    // what a copy threw: no part is copied after it
  bool ending_ = false;
  bool longRows_ = false;  // a part handed over held long rows
  std::vector<std::unique_ptr<Formatter>> formatters_;
  std::unique_ptr<Formatter> walkFormatter_;  // the walk's own, while it waits for the formatters
};

}  // namespace kav
