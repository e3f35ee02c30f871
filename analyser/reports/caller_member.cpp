#include "analyser/reports/caller_member.h"

#include <algorithm>
#include <vector>

namespace kav {

namespace {

constexpr std::uint16_t kCountedLater = 65535;

// An entry reads records anywhere in memory, one after the other: its item, its definition, the
// lists of callers and members, their items, and the row starts of those. Most lists are short,
// so these are fetched an entry or a few ahead, each step once the one before has arrived; a
// long list fetches its own rows ahead as well. Inlined always: the compiler may take a function
// that only prefetches for one without effect and drop its calls.
constexpr std::size_t kRowsFetchedWithEntry = 16;

// An empty list has no records: its data is null, and an address past null is none.
[[gnu::always_inline]] inline void prefetchRecord(const void* record, std::size_t size) {
  if (record == nullptr) return;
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
  for (std::size_t s = 0; s < sections.size(); ++s) {
    state_.frames.beginSection(out_, sections[s]);
    const std::vector<ItemRecord*>& entries = bySection[s];
    for (std::size_t k = 0; k < entries.size(); ++k) {
      prefetchEntriesAhead(entries, k);
      writeEntry(*entries[k]);
    }
    state_.frames.endSection(out_, sections[s]);
  }
  state_.frames.endCrossReference(out_);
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
