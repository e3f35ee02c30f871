#include "analyser/reports/plain_lists.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "analyser/reports/caller_member.h"
#include "analyser/reports/critical_path.h"
#include "analyser/reports/cross_reference.h"
#include "analyser/reports/file_tables.h"
#include "analyser/reports/summary.h"
#include "platform/cores.h"

namespace kav {

namespace {

// The plain lists after the call tree, in the order they stand in the output file: how each
// sorts the item array first (none for a list that takes the array as the lists before it left
// it), and how it is written.
struct PlainList {
  bool wanted;
  void (*sort)(ReportState&);
  void (*write)(ReportState&);
};

constexpr std::size_t kListBuffer = 1 << 18;
// Threads beside the run's for the lists: a few, since each list reads all the tables.
constexpr unsigned kListThreads = 3;

// A list written into memory, with a console, boxes, a keyboard and marks of its own, from the
// item array in the order the lists before it leave it.
class KeptList {
 public:
  explicit KeptList(const ReportState& order)
      : console_(order.context.console),
        boxes_(console_.console(), order.context.boxes),
        context_(order.context.beside(console_.console(), boxes_, noKeys_, textOnly(text_))),
        state_(context_) {
    text_.keepInMemory(platform::StreamMode::Text, kListBuffer);
    state_.takeItemsOf(order);
  }

  void write(const PlainList& list) {
    console_.run([this, &list] { list.write(state_); });
  }
  // On the run's thread, once the lists before it are in the file: its console lines, then its
  // text, where a full disk stops the run.
  void handOver(ReportContext& run) {
    console_.handOver();
    run.console.ReportKept(run.outputs.plain, text_);
    text_.close();  // the memory it kept
  }

 private:
  static OutputSet textOnly(platform::OutputFile& text) {
    OutputSet outputs;
    outputs.plain = &text;
    return outputs;
  }

  KeptConsole console_;
  Boxes boxes_;
  NoKeys noKeys_;
  platform::OutputFile text_;
  ReportContext context_;
  ReportState state_;
};

// A list's turn: the item array in the order the lists before it leave it, the list written
// straight into the output file on the run's thread or kept in memory on a thread beside it.
class ListTurn {
 public:
  ListTurn(const ReportState& run, const PlainList& list) : list_(list), state_(run.context) {
    state_.takeItemsOf(run);
  }
  void writeHere() { list_.write(state_); }
  // On a thread beside the run's: what the list throws is the run's thread's to throw in
  // the list's turn.
  void writeBeside() {
    try {
      kept_ = std::make_unique<KeptList>(state_);
    } catch (...) {
      failure_ = std::current_exception();
      return;
    }
    kept_->write(list_);
  }
  void handOver() {
    if (failure_) std::rethrow_exception(failure_);
    kept_->handOver(state_.context);
  }

 private:
  const PlainList& list_;
  ReportState state_;  // the run's context
  std::unique_ptr<KeptList> kept_;
  std::exception_ptr failure_;
};

}  // namespace

// Each list reads the tables and writes only its own marks and text (the caller-member list
// also counts members, which no other list reads), so with cores to spare the lists are
// written side by side: the run's thread writes the first ones straight into the output file,
// threads beside it take the last ones into memory, and the run's thread copies those in their
// turn. The run's thread first sorts its array as each list does, which leaves the order every
// list after it starts from, and the order the files after them take.
void writePlainLists(ReportState& state) {
  const RunOptions& options = state.context.options;
  const PlainList all[] = {
      {!options.f, nullptr, writeSummary},
      {!options.f && options.c, sortForCallStatistics, writeCallStatistics},
      {options.Z, [](ReportState& s) { sortForCallerMemberList(s, OutputFlavour::Plain); },
       [](ReportState& s) { writeCallerMemberList(s, {OutputFlavour::Plain, s.context.outputs.plain}); }},
      {options.z, [](ReportState& s) { s.sortStandard(); }, writeCallReferenceList},
      {options.n, sortForCriticalPath, writeCriticalPath},
      {options.y, nullptr, writeFileCrossLinks},
      {options.C, sortForFileFunctionTables, writeFileFunctionTables},
  };
  std::vector<const PlainList*> lists;
  for (const PlainList& list : all)
    if (list.wanted) lists.push_back(&list);
  const unsigned cores = platform::usableCores();
  if (lists.size() < 2 || cores < 2) {
    for (const PlainList* list : lists) list->write(state);
    return;
  }
  std::vector<std::unique_ptr<ListTurn>> turns;
  for (const PlainList* list : lists) {
    if (list->sort) list->sort(state);
    turns.push_back(std::make_unique<ListTurn>(state, *list));
  }

  // The lists no one has taken yet: the run's thread takes the first, a thread beside it the last.
  std::mutex mutex;
  std::size_t front = 0, back = turns.size();
  auto take = [&](bool first) -> std::optional<std::size_t> {
    std::lock_guard<std::mutex> lock(mutex);
    if (front == back) return std::nullopt;
    return first ? front++ : --back;
  };
  std::vector<std::thread> beside;
  // Every thread is joined, also when a full disk ends the run: no list is taken after that.
  struct JoinAll {
    std::vector<std::thread>& threads;
    std::function<void()> stopTaking;
    ~JoinAll() {
      stopTaking();
      for (std::thread& thread : threads) thread.join();
    }
  } joinAll{beside, [&] {
              std::lock_guard<std::mutex> lock(mutex);
              back = front;
            }};
  const std::size_t threads = std::min<std::size_t>({cores - 1, turns.size() - 1, kListThreads});
  try {
    for (std::size_t t = 0; t < threads; ++t)
      beside.emplace_back([&] {
        while (std::optional<std::size_t> turn = take(false)) turns[*turn]->writeBeside();
      });
  } catch (const std::system_error&) {
    // Fewer threads, or none: the run's thread takes what they do not.
  }
  std::size_t here = 0;  // the lists before it are in the file
  while (std::optional<std::size_t> turn = take(true)) {
    state.pollKeyboard();
    turns[*turn]->writeHere();
    here = *turn + 1;
  }
  for (std::thread& thread : beside) thread.join();
  beside.clear();
  for (std::size_t turn = here; turn < turns.size(); ++turn) {
    state.pollKeyboard();
    turns[turn]->handOver();
  }
}

}  // namespace kav
