#include "analyser/reports/caller_member.h"

#include <unordered_map>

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
  void writeSection(char section);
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
  state_.frames.beginCrossReference(out_);
  for (char section : sectionsOf(out_.flavour)) writeSection(section);
  state_.frames.endCrossReference(out_);
}

void CallerMemberWriter::writeSection(char section) {
  state_.frames.beginSection(out_, section);
  for (ItemRecord* item : state_.items) {
    state_.pollKeyboard();
    if (item->definition->crossReference == 0 || !sectionHolds(section, item->name)) continue;
    writeEntry(*item);
  }
  state_.frames.endSection(out_, section);
}

void CallerMemberWriter::writeEntry(ItemRecord& item) {
  DefinitionRecord& definition = *item.definition;
  // Only the plain list has a heading; the page and the topic have their frames.
  if (out_.flavour == OutputFlavour::Plain) heading_.write();
  if (definition.visited) {
    rows_.writeShownAt(out_, item);
  } else {
    definition.visited = 1;
    for (const CallerLink& link : definition.callers)
      rows_.writeRelated(out_, *link.caller, link.calls, link.caller->definition == &definition);
    if (definition.callers.empty()) rows_.writeNoRelated(out_, "callers");
    countMembers(definition);
    rows_.writeOwnLine(out_, item);
    for (const ElementRecord& element : definition.callees)
      if (element.memberCount != kCountedLater)
        rows_.writeRelated(out_, *element.called, element.memberCount, element.called->definition == &definition);
    if (definition.callees.empty()) rows_.writeNoRelated(out_, "members");
  }
  rows_.writeEntrySeparator(out_);
}

}  // namespace

void countMembers(DefinitionRecord& definition) {
  std::vector<ElementRecord>& callees = definition.callees;
  if (callees.empty() || callees.front().memberCount != 0) return;
  std::unordered_map<const ItemRecord*, std::size_t> firstCall;
  for (std::size_t i = 0; i < callees.size(); ++i) {
    auto [found, isFirst] = firstCall.emplace(callees[i].called, i);
    if (isFirst) {
      callees[i].memberCount = 1;
    } else {
      ++callees[found->second].memberCount;
      callees[i].memberCount = kCountedLater;
    }
  }
  for (const ElementRecord& element : callees)
    if (element.memberCount != kCountedLater)
      definition.memberCalls = static_cast<std::uint16_t>(definition.memberCalls + element.memberCount);
}

void writeCallerMemberList(ReportState& state, const Rendering& out) { CallerMemberWriter(state, out).write(); }

}  // namespace kav
