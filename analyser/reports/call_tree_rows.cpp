#include "analyser/reports/call_tree_rows.h"

#include <system_error>

#include "platform/cores.h"

namespace kav {

namespace {

// How long a formatter spins for its next part before it sleeps: some tens of microseconds.
constexpr unsigned kSpinRounds = 2048;

// How many rows ahead a formatter fetches the place of a row's name in the graph's table, and
// then its text.
constexpr std::size_t kNameSpanAhead = 8, kNameTextAhead = 4;

}  // namespace

CallTreeRows::CallTreeRows(Console& walkConsole, platform::OutputFile* plain, ContextNumbers numbers,
                           const CharacterSet& tree, const CallTreeGraph& graph, const TreeLineStarts& walkLines,
                           unsigned threads)
    : walkConsole_(walkConsole),
      plain_(plain),
      tree_(tree),
      graph_(graph),
      walkLines_(walkLines),
      walkFormatter_(std::make_unique<Formatter>(walkConsole, numbers)) {
  // Room for every part there can be: the formatters put the parts they copy here, and must not
  // need memory for it.
  spare_.reserve(kPartsInFlight + 3);
  beginPart();
  try {
    for (unsigned i = 0; i < threads; ++i) {
      formatters_.push_back(std::make_unique<Formatter>(walkConsole, numbers));
      Formatter& formatter = *formatters_.back();
      formatter.thread = std::thread([this, &formatter] { formatParts(formatter); });
    }
  } catch (const std::system_error&) {
    // Fewer threads than asked for; with none, the walk writes its rows itself (formatting()).
    formatters_.pop_back();
  } catch (...) {
    stopFormatters();
    throw;
  }
}

CallTreeRows::~CallTreeRows() { stopFormatters(); }

void CallTreeRows::stopFormatters() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    ending_ = true;
    workPending_.store(true, std::memory_order_release);
  }
  work_.notify_all();
  for (auto& formatter : formatters_)
    if (formatter->thread.joinable()) formatter->thread.join();
}

void CallTreeRows::beginPart() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!spare_.empty()) {
      current_ = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  if (!current_) {
    current_ = std::make_unique<Part>(walkLines_);
    return;
  }
  current_->lines = walkLines_;
  current_->count = 0;
  current_->rows = current_->bars = 0;
  current_->formatted = false;
}

void CallTreeRows::handOver() {
  longRows_ = longRows_ || current_->bars > kLongLineStart * current_->rows;
  // The steps reach the formatter with the lock.
  platform::finishStreamedStores();
  {
    std::lock_guard<std::mutex> guard(lock_);
    waiting_.push_back(current_.get());
    workPending_.store(true, std::memory_order_release);
    inFlight_.push_back(std::move(current_));
  }
  work_.notify_one();
  awaitCopied(kPartsInFlight);
  beginPart();
}

CallTreeRows::Part* CallTreeRows::takeWaiting() {
  if (waiting_.empty()) return nullptr;
  Part* part = waiting_.front();
  waiting_.pop_front();
  workPending_.store(!waiting_.empty() || ending_, std::memory_order_relaxed);
  return part;
}

void CallTreeRows::partFormatted(Part& part, std::unique_lock<std::mutex>& guard) {
  part.formatted = true;
  while (!copying_ && !copyFailure_ && !inFlight_.empty() && inFlight_.front()->formatted &&
         !inFlight_.front()->failure) {
    std::unique_ptr<Part> oldest = std::move(inFlight_.front());
    inFlight_.pop_front();
    copying_ = true;
    guard.unlock();
    // A failed write shows in the file, which the walk reads; what the copy throws (out of
    // memory for the file's next buffer) the walk throws.
    std::exception_ptr failure;
    try {
      if (plain_ != nullptr && plain_->isOpen()) plain_->appendKept(oldest->text);
    } catch (...) {
      failure = std::current_exception();
    }
    guard.lock();
    copying_ = false;
    copyFailure_ = failure;
    spare_.push_back(std::move(oldest));
  }
  progress_.notify_one();
}

void CallTreeRows::awaitCopied(std::size_t most) {
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    if (copyFailure_) std::rethrow_exception(copyFailure_);
    // What a formatter threw comes in its part's turn, once the parts before it are in the file.
    if (!copying_ && !inFlight_.empty() && inFlight_.front()->formatted && inFlight_.front()->failure) {
      const std::exception_ptr failure = inFlight_.front()->failure;
      inFlight_.pop_front();
      std::rethrow_exception(failure);
    }
    if (plain_ != nullptr && plain_->isOpen() && plain_->failed()) {
      guard.unlock();
      walkConsole_.DiskFullStop();
    }
    if (inFlight_.size() <= most && !(most == 0 && copying_)) return;
    if (Part* waiting = takeWaiting()) {
      guard.unlock();
      format(*waiting, *walkFormatter_);
      guard.lock();
      partFormatted(*waiting, guard);
    } else {
      progress_.wait(guard);
    }
  }
}

void CallTreeRows::awaitWork() const {
  for (unsigned round = 0; round < kSpinRounds && !workPending_.load(std::memory_order_acquire); ++round)
    platform::pauseWhileSpinning();
}

void CallTreeRows::formatParts(Formatter& formatter) {
  for (;;) {
    awaitWork();
    Part* part;
    {
      std::unique_lock<std::mutex> guard(lock_);
      work_.wait(guard, [this] { return ending_ || !waiting_.empty(); });
      if (ending_) return;
      part = takeWaiting();
    }
    format(*part, formatter);
    std::unique_lock<std::mutex> guard(lock_);
    partFormatted(*part, guard);
  }
}

void CallTreeRows::writeRow(ItemRows& rows, const Rendering& out, const Step& step, const CallTreeGraph& graph,
                            const TreeLineStarts& lines, const CharacterSet& tree) {
  // Most rows, in plain text: put together in the buffer at once where it has room.
  if (out.flavour == OutputFlavour::Plain && !graph.nameHoldsLineEnd(step.item())) {
    const bool last = step.has(Step::kLast);
    if (step.has(Step::kDefining)) {
      const LineStart start = lines.upTo(step.length());
      if (rows.writePlainDefiningRow(out, step.length() != 0 ? &start : nullptr, last, tree, graph.name(step.item()),
                                     graph.item(step.item()), step.number()))
        return;
    } else if (step.length() != 0 && rows.writePlainReferenceRow(out, lines.upTo(step.length()), last, tree,
                                                                  graph.name(step.item()), step.note(), step.number())) {
      return;
    }
  }
  if (step.length() != 0) {
    rows.writeLineStart(out, lines.upTo(step.length()));
    rows.writeConnector(out, step.has(Step::kLast), tree);
  }
  if (step.has(Step::kDefining))
    rows.writeDefiningAppearance(out, graph.item(step.item()), step.number());
  else if (out.flavour == OutputFlavour::Plain)
    rows.writePlainReference(out, graph.name(step.item()), step.note(), step.number());
  else
    rows.writeReference(out, graph.item(step.item()), step.note(), step.number());
}

void CallTreeRows::fetchNamesAhead(const Part& part, std::size_t i) const {
  // A step that is no row fetches the first name, for nothing.
  if (i + kNameSpanAhead < part.count) graph_.prefetchNameSpan(part.step(i + kNameSpanAhead).item());
  if (i + kNameTextAhead < part.count) graph_.prefetchNameText(part.step(i + kNameTextAhead).item());
}

void CallTreeRows::format(Part& part, Formatter& formatter) const {
  try {
    part.text.keepInMemory(platform::StreamMode::Text, kPartBuffer);
    const Rendering out{OutputFlavour::Plain, &part.text};
    ItemRows& rows = formatter.rows;
    for (std::size_t i = 0; i < part.count; ++i) {
      fetchNamesAhead(part, i);
      const Step step = part.step(i);
      switch (step.kind()) {
        case Step::Kind::Row:
          // The walk left the number for the definition to this row's formatter.
          if (step.has(Step::kDefining)) ReportState::storeNumber(graph_.item(step.item()), step.number());
          writeRow(rows, out, step, graph_, part.lines, tree_);
          break;
        case Step::Kind::TreeEnd:
          rows.writeTreeEnd(out);
          break;
        case Step::Kind::LineChange: {
          const std::string_view spacer = part.lines.apply(step.change());
          if (step.change().kind == TreeLineStarts::Change::Kind::Spacer)
            formatter.console.console().ReportText(&part.text, spacer);
          break;
        }
      }
    }
  } catch (...) {
    part.failure = std::current_exception();
  }
}

void CallTreeRows::finish() {
  if (current_->count != 0) handOver();
  awaitCopied(0);
  stopFormatters();
  for (auto& formatter : formatters_) formatter->console.handOver();
  walkFormatter_->console.handOver();
}

}  // namespace kav
