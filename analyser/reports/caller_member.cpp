#include "analyser/reports/caller_member.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kav {

namespace {

constexpr std::uint16_t kCountedLater = 65535;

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

  ReportState& state_;
  ItemRows& rows_;
  Rendering out_;
  SectionHeading heading_;
};

void CallerMemberWriter::write() {
  if (out_.flavour == OutputFlavour::Plain && state_.context.options.Zs)
    state_.sortBy([](const ItemRecord& item) { return item.definition->callsTo; });
  else
    state_.sortStandard();
  state_.clearMarks();
  const std::string_view sections = sectionsOf(out_.flavour);
  const auto bySection =
      itemsBySection(state_, sections, [](const ItemRecord& item) { return item.definition->crossReference != 0; });
  state_.frames.beginCrossReference(out_);
  for (std::size_t s = 0; s < sections.size(); ++s) {
    state_.frames.beginSection(out_, sections[s]);
    for (ItemRecord* item : bySection[s]) writeEntry(*item);
    state_.frames.endSection(out_, sections[s]);
  }
  state_.frames.endCrossReference(out_);
}

void CallerMemberWriter::writeEntry(ItemRecord& item) {
  DefinitionRecord& definition = *item.definition;
  // Only the plain list has a heading; the page and the topic have their frames.
  if (out_.flavour == OutputFlavour::Plain) heading_.write();
  if (definition.visited) {
    rows_.writeShownAt(out_, item);
  } else {
    definition.visited = 1;
    const std::vector<CallerLink>& callers = definition.callers;
    for (std::size_t i = 0; i < callers.size(); ++i) {
      prefetchItemsAhead(callers, i, [](const CallerLink& link) { return link.caller; });
      const CallerLink& link = callers[i];
      rows_.writeRelated(out_, *link.caller, link.calls, link.caller->definition == &definition);
    }
    if (callers.empty()) rows_.writeNoRelated(out_, "callers");
    countMembers(definition);
    rows_.writeOwnLine(out_, item);
    const std::vector<ElementRecord>& callees = definition.callees;
    for (std::size_t i = 0; i < callees.size(); ++i) {
      prefetchItemsAhead(callees, i, [](const ElementRecord& element) { return element.called; });
      const ElementRecord& element = callees[i];
      if (element.memberCount != kCountedLater)
        rows_.writeRelated(out_, *element.called, element.memberCount, element.called->definition == &definition);
    }
    if (definition.callees.empty()) rows_.writeNoRelated(out_, "members");
  }
  rows_.writeEntrySeparator(out_);
}

}  // namespace

void countMembers(DefinitionRecord& definition) {
  std::vector<ElementRecord>& callees = definition.callees;
  if (callees.empty() || callees.front().memberCount != 0) return;
  // The elements grouped by the item they call, each group in body order.
  std::vector<std::pair<const ItemRecord*, std::size_t>> calls;
  calls.reserve(callees.size());
  for (std::size_t i = 0; i < callees.size(); ++i) calls.emplace_back(callees[i].called, i);
  std::sort(calls.begin(), calls.end());
  for (std::size_t group = 0; group < calls.size();) {
    std::size_t end = group + 1;
    while (end < calls.size() && calls[end].first == calls[group].first)
      callees[calls[end++].second].memberCount = kCountedLater;
    callees[calls[group].second].memberCount = static_cast<std::uint16_t>(end - group);
    group = end;
  }
  for (const ElementRecord& element : callees)
    if (element.memberCount != kCountedLater)
      definition.memberCalls = static_cast<std::uint16_t>(definition.memberCalls + element.memberCount);
}

void writeCallerMemberList(ReportState& state, const Rendering& out) { CallerMemberWriter(state, out).write(); }

}  // namespace kav
