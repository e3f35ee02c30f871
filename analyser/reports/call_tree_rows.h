#pragma once
// The plain rows of the call tree, formatted beside its walk. The walk decides every row (the
// item, whether it was met before, the bars before it) and notes it as a step; threads beside
// it turn the steps of each part of the tree into text, which the walk's thread copies into the
// file part after part. The walk waits on item and definition records that lie anywhere in
// memory; the formatting, which takes twice as long, runs meanwhile on other cores. Rows of
// hundreds of bars and blanks cost as much to copy as to format: once a part of them is handed
// over, the walk writes the rest itself.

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

namespace kav {

class CallTreeRows {
 public:
  struct Step {
    enum class Kind : std::uint8_t { LineStart, Connector, Reference, DefiningAppearance, TreeEnd, LineChange };
    const ItemRecord* item = nullptr;
    std::uint16_t length = 0;  // LineStart: how long the line start is; LineChange: the change's
    std::uint16_t bar = 0;     // LineChange
    Kind kind = Kind::TreeEnd;
    std::uint8_t flag = 0;  // Connector: whether the entry is the last; Reference: its note; LineChange: more
    TreeLineStarts::Change::Kind changeKind = TreeLineStarts::Change::Kind::Begin;

    static Step of(Kind kind, const ItemRecord* item = nullptr, std::uint8_t flag = 0) {
      Step step;
      step.kind = kind;
      step.item = item;
      step.flag = flag;
      return step;
    }
    static Step lineStart(std::size_t length) {
      Step step = of(Kind::LineStart);
      step.length = static_cast<std::uint16_t>(length);
      return step;
    }
    static Step lineChange(const TreeLineStarts::Change& change) {
      Step step = of(Kind::LineChange, nullptr, change.more);
      step.changeKind = change.kind;
      step.length = change.length;
      step.bar = change.bar;
      return step;
    }
    TreeLineStarts::Change change() const {
      TreeLineStarts::Change change;
      change.kind = changeKind;
      change.more = flag != 0;
      change.length = length;
      change.bar = bar;
      return change;
    }
  };


  // The rows go into the plain file through the walk's console. The walk's line, as it stands
  // when a part begins, is the line the part's formatter starts from.
  CallTreeRows(Console& walkConsole, platform::OutputFile* plain, ContextNumbers numbers, const CharacterSet& tree,
               const TreeLineStarts& walkLines, unsigned threads);
  CallTreeRows(const CallTreeRows&) = delete;
  CallTreeRows& operator=(const CallTreeRows&) = delete;
  // Stops the formatters: rows not yet in the file when the walk stops stay out of it.
  ~CallTreeRows();
  // False when no thread could be had for a formatter.
  bool formatting() const { return !formatters_.empty(); }
  // False once the rows of a part handed over were long (kLongLineStart): the walk then writes
  // the rest itself, after finish().
  bool paying() const { return !longRows_; }

  void add(const Step& step) {
    // A part ends only between rows: the connector opens the row that the entry after it writes.
    if (current_->steps.size() >= kStepsAPart && (step.kind == Step::Kind::LineStart || step.kind == Step::Kind::LineChange ||
                                                  step.kind == Step::Kind::TreeEnd))
      handOver();
    current_->steps.push_back(step);
  }
  // Copies the rows of every part into the file, in order. What a formatter threw, the walk's
  // thread throws in its part's turn.
  void finish();

 private:
  static constexpr std::size_t kStepsAPart = 4096;
  // Parts handed over and not yet in the file, at most: the walk waits for the oldest beyond.
  static constexpr std::size_t kPartsInFlight = 8;
  // The mean length of the line starts of a part above which its rows are long: lines of
  // hundreds of bars and blanks, where copying the text costs what formatting it does.
  static constexpr std::size_t kLongLineStart = 512;

  struct Part {
    explicit Part(const TreeLineStarts& walkLines) : lines(walkLines) {}
    TreeLineStarts lines;
    std::vector<Step> steps;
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
  // Copies the formatted parts at the front into the file; with `oldest`, waits for the first.
  void copyFormatted(bool oldest);
  void formatParts(Formatter& formatter);
  void format(Part& part, Formatter& formatter) const;
  void stopFormatters();

  Console& walkConsole_;
  platform::OutputFile* const plain_;
  const CharacterSet& tree_;
  const TreeLineStarts& walkLines_;
  std::unique_ptr<Part> current_;
  std::mutex lock_;
  std::condition_variable work_;       // a part to format, or the end
  std::condition_variable formatted_;  // a part formatted
  std::deque<std::unique_ptr<Part>> inFlight_;  // handed over, in order
  std::deque<Part*> waiting_;                   // handed over, not yet taken by a formatter
  // Parts copied into the file, for the next ones: their memory is at hand in the caches.
  std::vector<std::unique_ptr<Part>> spare_;
  bool ending_ = false;
  bool longRows_ = false;  // a part handed over held long rows
  std::vector<std::unique_ptr<Formatter>> formatters_;
};

}  // namespace kav
