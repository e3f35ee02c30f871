#include "analyser/reports/caller_member.h"

#include <algorithm>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/cores.h"
#include "platform/streams.h"

namespace kav {

namespace {

constexpr std::uint16_t kCountedLater = 65535;
// A page of fewer entries is written in one part.
constexpr std::size_t kEntriesWorthAPart = 2000;
constexpr std::size_t kPartBuffer = 1 << 18;

// An entry reads records anywhere in memory, one after the other: its item, its definition, the
// lists of callers and members, their items, and the row starts of those. Most lists are short,
// so these are fetched an entry or a few ahead, each step once the one before has arrived; a
// long list fetches its own rows ahead as well. Inlined always: the compiler may take a function
// that only prefetches for one without effect and drop its calls.
constexpr std::size_t kRowsFetchedWithEntry = 16;

[[gnu::always_inline]] inline void prefetchRecord(const void* record, std::size_t size) {
  __builtin_prefetch(record);
  __builtin_prefetch(static_cast<const char*>(record) + size - 1);
}

template <typename Row, typename ItemOf>
[[gnu::always_inline]] inline void prefetchRowItems(const std::vector<Row>& list, ItemOf itemOf) {
  const std::size_t n = std::min(list.size(), kRowsFetchedWithEntry);
  for (std::size_t i = 0; i < n; ++i) prefetchRecord(itemOf(list[i]), sizeof(ItemRecord));
}

template <typename Row, typename ItemOf>
[[gnu::always_inline]] inline void prefetchRowStarts(const ItemRows& rows, const std::vector<Row>& list, ItemOf itemOf) {
  const std::size_t n = std::min(list.size(), kRowsFetchedWithEntry);
  for (std::size_t i = 0; i < n; ++i) rows.prefetchRelated(*itemOf(list[i]));
}

class CallerMemberWriter {
 public:
  CallerMemberWriter(ReportState& state, const Rendering& out)
      : state_(state),
        rows_(state.rows),
        out_(out),
        heading_(state.context.boxes, state.context.console, out.file, "FUNCTION CALLER-MEMBER LIST (option -Z[s])", 2,
                 "writing function caller-member list (option -Z[s])\n") {}

  void write();

 private:
  using Sections = std::vector<std::vector<ItemRecord*>>;
  void writeSections(std::string_view sections, const Sections& bySection, std::size_t begin, std::size_t end);
  // The sections in parts side by side; false where there is only one part to write.
  bool writeSectionsBeside(std::string_view sections, const Sections& bySection);
  void writeEntry(ItemRecord& item);
  void countMembers(DefinitionRecord& definition);
  void prefetchEntriesAhead(const std::vector<ItemRecord*>& entries, std::size_t k) const;
  template <typename Row, typename ItemOf>
  void prefetchRowsAhead(const std::vector<Row>& list, std::size_t i, ItemOf itemOf) const;

  ReportState& state_;
  ItemRows& rows_;
  Rendering out_;
  SectionHeading heading_;
  std::vector<std::uint32_t> countedIn_, firstCall_;  // by report index
  std::uint32_t bodiesCounted_ = 0;
};

void CallerMemberWriter::write() {
  sortForCallerMemberList(state_, out_.flavour);
  state_.clearMarks();
  rows_.beginRelatedRows(out_.flavour, state_.items);
  countedIn_.assign(state_.items.size(), 0);
  firstCall_.assign(state_.items.size(), 0);
  const std::string_view sections = sectionsOf(out_.flavour);
  const auto bySection =
      itemsBySection(state_, sections, [](const ItemRecord& item) { return item.definition->crossReference != 0; });
  state_.frames.beginCrossReference(out_);
  if (!writeSectionsBeside(sections, bySection)) writeSections(sections, bySection, 0, sections.size());
  state_.frames.endCrossReference(out_);
}

void CallerMemberWriter::writeSections(std::string_view sections, const Sections& bySection, std::size_t begin,
                                       std::size_t end) {
  for (std::size_t s = begin; s < end; ++s) {
    state_.frames.beginSection(out_, sections[s]);
    const std::vector<ItemRecord*>& entries = bySection[s];
    for (std::size_t k = 0; k < entries.size(); ++k) {
      prefetchEntriesAhead(entries, k);
      writeEntry(*entries[k]);
    }
    state_.frames.endSection(out_, sections[s]);
  }
}

// The letter sections of the page after the first part, each part written by a thread of its
// own into memory, with its own console and marks; its marks hold the definitions of every
// entry before it, as the writer in turn would have marked them. The members are counted for
// every entry first, since the parts read the counts; the run's thread writes the first part
// straight into the page and copies the others after it in their turn.
bool CallerMemberWriter::writeSectionsBeside(std::string_view sections, const Sections& bySection) {
  const unsigned cores = platform::usableCores();
  // A thread writes the index pages beside this page already.
  const std::size_t parts = out_.flavour != OutputFlavour::Html ? 1 : cores >= 4 ? 3 : cores >= 3 ? 2 : 1;
  std::size_t entries = 0;
  for (const std::vector<ItemRecord*>& section : bySection) entries += section.size();
  if (parts < 2 || entries < kEntriesWorthAPart * parts) return false;
  for (const std::vector<ItemRecord*>& section : bySection)
    for (ItemRecord* entry : section) countMembers(*entry->definition);

  // Sections in parts of about as many entries each.
  std::vector<std::size_t> bounds{0};
  std::size_t before = 0;
  for (std::size_t s = 0; s < bySection.size(); ++s) {
    before += bySection[s].size();
    if (bounds.size() < parts && before * parts >= entries * bounds.size()) bounds.push_back(s + 1);
  }
  bounds.push_back(sections.size());

  struct Part {
    explicit Part(ReportState& run)
        : console(run.context.console),
          context{run.context.options, run.context.items, run.context.sources, console.console(), run.context.boxes,
                  noKeys,              run.context.timer, run.context.outputs, run.context.numbers},
          state(context) {
      text.keepInMemory(platform::StreamMode::Text, kPartBuffer);
      state.takeItemsOf(run);
    }
    KeptConsole console;
    NoKeys noKeys;
    platform::OutputFile text;
    ReportContext context;
    ReportState state;
    std::thread thread;
  };
  std::vector<std::unique_ptr<Part>> beside;
  struct JoinAll {
    std::vector<std::unique_ptr<Part>>& parts;
    ~JoinAll() {
      for (auto& part : parts)
        if (part->thread.joinable()) part->thread.join();
    }
  } joinAll{beside};
  for (std::size_t p = 1; p + 1 < bounds.size(); ++p) {
    Part& part = *beside.emplace_back(std::make_unique<Part>(state_));
    part.state.clearMarks();
    for (std::size_t s = 0; s < bounds[p]; ++s)
      for (ItemRecord* entry : bySection[s]) part.state.visited(*entry->definition) = 1;
    auto write = [this, &part, sections, &bySection, begin = bounds[p], end = bounds[p + 1]] {
      part.console.run([&] {
        CallerMemberWriter writer(part.state, Rendering{out_.flavour, &part.text});
        writer.rows_.takeRelatedRowsOf(rows_);
        writer.writeSections(sections, bySection, begin, end);
      });
    };
    try {
      part.thread = std::thread(write);
    } catch (const std::system_error&) {
      write();  // no thread to be had: in turn on this thread
    }
  }
  writeSections(sections, bySection, 0, bounds[1]);
  for (auto& part : beside) {
    if (part->thread.joinable()) part->thread.join();
    part->console.handOver();
    state_.context.console.ReportKept(out_.file, part->text);
  }
  return true;
}

[[gnu::always_inline]] inline void CallerMemberWriter::prefetchEntriesAhead(const std::vector<ItemRecord*>& entries,
                                                                           std::size_t k) const {
  if (k + 5 < entries.size()) prefetchRecord(entries[k + 5], sizeof(ItemRecord));
  if (k + 4 < entries.size()) prefetchRecord(entries[k + 4]->definition, sizeof(DefinitionRecord));
  if (k + 3 < entries.size()) {
    const DefinitionRecord& definition = *entries[k + 3]->definition;
    prefetchRecord(definition.callers.data(), 2 * 64);
    prefetchRecord(definition.callees.data(), 2 * 64);
  }
  auto callerOf = [](const CallerLink& link) { return link.caller; };
  auto calledBy = [](const ElementRecord& element) { return element.called; };
  if (k + 2 < entries.size()) {
    const DefinitionRecord& definition = *entries[k + 2]->definition;
    prefetchRowItems(definition.callers, callerOf);
    prefetchRowItems(definition.callees, calledBy);
  }
  if (k + 1 < entries.size()) {
    const DefinitionRecord& definition = *entries[k + 1]->definition;
    prefetchRowStarts(rows_, definition.callers, callerOf);
    prefetchRowStarts(rows_, definition.callees, calledBy);
  }
}

template <typename Row, typename ItemOf>
[[gnu::always_inline]] inline void CallerMemberWriter::prefetchRowsAhead(const std::vector<Row>& list, std::size_t i,
                                                                        ItemOf itemOf) const {
  if (i + kRowsFetchedWithEntry + 8 < list.size())
    prefetchRecord(itemOf(list[i + kRowsFetchedWithEntry + 8]), sizeof(ItemRecord));
  if (i + kRowsFetchedWithEntry < list.size()) rows_.prefetchRelated(*itemOf(list[i + kRowsFetchedWithEntry]));
}

void CallerMemberWriter::writeEntry(ItemRecord& item) {
  DefinitionRecord& definition = *item.definition;
  // Only the plain list has a heading; the page and the topic have their frames.
  if (out_.flavour == OutputFlavour::Plain) heading_.write();
  if (state_.visited(definition)) {
    rows_.writeShownAt(out_, item);
  } else {
    state_.visited(definition) = 1;
    const std::vector<CallerLink>& callers = definition.callers;
    for (std::size_t i = 0; i < callers.size(); ++i) {
      prefetchRowsAhead(callers, i, [](const CallerLink& link) { return link.caller; });
      const CallerLink& link = callers[i];
      rows_.writeRelated(out_, *link.caller, link.calls, link.caller->definition == &definition);
    }
    if (callers.empty()) rows_.writeNoRelated(out_, "callers");
    countMembers(definition);
    rows_.writeOwnLine(out_, item);
    const std::vector<ElementRecord>& callees = definition.callees;
    for (std::size_t i = 0; i < callees.size(); ++i) {
      prefetchRowsAhead(callees, i, [](const ElementRecord& element) { return element.called; });
      const ElementRecord& element = callees[i];
      if (element.memberCount != kCountedLater)
        rows_.writeRelated(out_, *element.called, element.memberCount, element.called->definition == &definition);
    }
    if (definition.callees.empty()) rows_.writeNoRelated(out_, "members");
  }
  rows_.writeEntrySeparator(out_);
}

// How often the body calls each item, given at its first call in the body, the further calls
// marked as counted there; once per run, by whichever rendering comes first. The items' report
// indexes place the counting, and the number of the body tells what this body counted.
void CallerMemberWriter::countMembers(DefinitionRecord& definition) {
  std::vector<ElementRecord>& callees = definition.callees;
  if (callees.empty() || callees.front().memberCount != 0) return;
  ++bodiesCounted_;
  for (std::size_t i = 0; i < callees.size(); ++i) {
    const std::uint32_t index = callees[i].called->reportIndex;
    if (countedIn_[index] == bodiesCounted_) {
      ++callees[firstCall_[index]].memberCount;
      callees[i].memberCount = kCountedLater;
    } else {
      countedIn_[index] = bodiesCounted_;
      firstCall_[index] = static_cast<std::uint32_t>(i);
      callees[i].memberCount = 1;
    }
  }
  for (const ElementRecord& element : callees)
    if (element.memberCount != kCountedLater)
      definition.memberCalls = static_cast<std::uint16_t>(definition.memberCalls + element.memberCount);
}

}  // namespace

void sortForCallerMemberList(ReportState& state, OutputFlavour flavour) {
  if (flavour == OutputFlavour::Plain && state.context.options.Zs)
    state.sortBy([](const ItemRecord& item) { return item.definition->callsTo; });
  else
    state.sortStandard();
}

void writeCallerMemberList(ReportState& state, const Rendering& out) { CallerMemberWriter(state, out).write(); }

}  // namespace kav
