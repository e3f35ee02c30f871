#include "analyser/reports/caller_member.h"

#include <unordered_map>

namespace kav {

namespace {

constexpr std::uint16_t kCountedLater = 65535;
constexpr const char* kGroups = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0";

// The index letter of a name, '0' for names that do not begin with a letter.
char groupOf(const std::string& name) {
  char c = name.empty() ? '\0' : name[0];
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  if (c >= 'A' && c <= 'Z') return c;
  return '0';
}

class CallerMemberWriter {
 public:
  CallerMemberWriter(ReportState& state, const Rendering& out)
      : state_(state), console_(state.run.console), out_(out), writer_(state) {}

  void write();

 private:
  void writeGroup(char group);
  void writeEntry(ItemRecord& item);
  void writeRelated(const ItemRecord& related, unsigned count, bool recursion);
  void writeEmpty(const char* what);
  void writeOwnLine(ItemRecord& item);
  void lineEnd() { console_.ReportPrint(out_.file, "%s", out_.flavour == OutputFlavour::Rtf ? "{\n\\par}" : "\n"); }

  ReportState& state_;
  Console& console_;
  Rendering out_;
  ItemWriter writer_;
  bool headingWritten_ = false;
};

void CallerMemberWriter::write() {
  const RunOptions& options = state_.run.options;
  if (out_.flavour == OutputFlavour::Plain && options.Zs)
    state_.sortBy([](const ItemRecord& item) { return item.definition->callsTo; });
  else
    state_.sortStandard();
  state_.clearMarks();
  if (out_.flavour == OutputFlavour::Html) {
    console_.ReportPrint(out_.file, "<HR>\nGo to <A HREF=\"%s#INDEX\">name index</A><BR>\n", kHtmlReportPages[kNamesPage]);
    console_.ReportPrint(out_.file, "Go to <A HREF=\"%s#INDEX\">calltree</A><BR>\n", kHtmlReportPages[kCallTreePage]);
    console_.ReportPrint(out_.file, "Go to <A HREF=\"%s#INDEX\">file index</A>\n", kHtmlReportPages[kFilesPage]);
  }
  if (out_.flavour == OutputFlavour::Plain) {
    writeGroup('\0');
    return;
  }
  for (const char* group = kGroups; *group != '\0'; ++group) writeGroup(*group);
}

void CallerMemberWriter::writeGroup(char group) {
  if (out_.flavour == OutputFlavour::Html) {
    if (group == '0')
      console_.ReportPrint(out_.file, "<HR>\n<A NAME=\"others\"></A><H2>others</H2>\n<PRE>\n");
    else
      console_.ReportPrint(out_.file, "<HR>\n<A NAME=\"%c\"></A><H2>%c</H2>\n<PRE>\n", group, group);
  }
  for (ItemRecord* item : state_.items) {
    state_.pollKeyboard();
    if (item->definition->crossReference == 0) continue;
    if (group != '\0' && groupOf(item->name) != group) continue;
    writeEntry(*item);
  }
  if (out_.flavour == OutputFlavour::Html) console_.ReportPrint(out_.file, "</PRE>\nBack to <A HREF=\"#INDEX\">index</A>\n");
}

void CallerMemberWriter::writeRelated(const ItemRecord& related, unsigned count, bool recursion) {
  const unsigned number = related.definition->crossReference;
  const char* mark = recursion ? ", recursion" : "";
  platform::OutputFile* f = out_.file;
  switch (out_.flavour) {
    case OutputFlavour::Plain:
      console_.ReportPrint(f, "      %s()  (%u) <%u%s>\n", related.name.c_str(), number, count, mark);
      break;
    case OutputFlavour::Html:
      console_.ReportPrint(f, "      ");
      writer_.writeItemName(out_, related, false, kHtmlReportPages[kCallTreePage]);
      console_.ReportPrint(f, "  (<A HREF=\"#x%u\">%u</A>) &lt;%u%s&gt;\n", number, number, count, mark);
      break;
    case OutputFlavour::Rtf:
      console_.ReportPrint(f, "{      }");
      writer_.writeItemName(out_, related, false);
      console_.ReportPrint(f, "{  (}{\\uldb %u}{\\v %lu}{) <%u%s>}{\n\\par}", number,
                           static_cast<unsigned long>(state_.run.contextX) + number, count, mark);
      break;
  }
}

void CallerMemberWriter::writeEmpty(const char* what) {
  switch (out_.flavour) {
    case OutputFlavour::Plain:
      console_.ReportPrint(out_.file, "      <no %s>\n", what);
      break;
    case OutputFlavour::Html:
      console_.ReportPrint(out_.file, "      &lt;no %s&gt;\n", what);
      break;
    case OutputFlavour::Rtf:
      console_.ReportPrint(out_.file, "{      <no %s>}{\n\\par}", what);
      break;
  }
}

void CallerMemberWriter::writeOwnLine(ItemRecord& item) {
  const DefinitionRecord& definition = *item.definition;
  const unsigned number = definition.crossReference;
  const SourceFileRecord& file = *definition.file;
  const unsigned line = definition.line, callsTo = definition.callsTo, memberCalls = definition.memberCalls;
  platform::OutputFile* f = out_.file;
  switch (out_.flavour) {
    case OutputFlavour::Plain:
      console_.ReportPrint(f, "%s()  (%u) %s <%s%s, %u> <%u calls to, %u calls from>\n", item.name.c_str(), number,
                           statusTag(item.status, out_.flavour).c_str(), file.directory.c_str(), file.name.c_str(), line,
                           callsTo, memberCalls);
      break;
    case OutputFlavour::Html:
      writer_.writeItemName(out_, item, false, kHtmlReportPages[kCallTreePage]);
      console_.ReportPrint(f,
                           "<A NAME=\"x%u\">  (%u) %s &lt;<A HREF=\"%s#f%u\">%s%s</A>, %u&gt; &lt;%u calls to, %u calls "
                           "from&gt;\n",
                           number, number, statusTag(item.status, out_.flavour).c_str(), kHtmlReportPages[kFilesPage],
                           static_cast<unsigned>(file.number), file.directory.c_str(), file.name.c_str(), line, callsTo,
                           memberCalls);
      break;
    case OutputFlavour::Rtf:
      writer_.writeItemName(out_, item, false);
      console_.ReportPrint(f, "#{\\footnote %lu}{   (%u) %s <}{\\uldb %s%s}{\\v %lu}{, %u> <%u calls to, %u calls from>}{\n\\par}",
                           static_cast<unsigned long>(state_.run.contextX) + number, number,
                           statusTag(item.status, out_.flavour).c_str(), file.directory.c_str(), file.name.c_str(),
                           static_cast<unsigned long>(state_.run.contextX2) + file.number, line, callsTo, memberCalls);
      break;
  }
}

void CallerMemberWriter::writeEntry(ItemRecord& item) {
  DefinitionRecord& definition = *item.definition;
  platform::OutputFile* f = out_.file;
  if (out_.flavour == OutputFlavour::Plain && !headingWritten_) {
    headingWritten_ = true;
    state_.run.boxes.BoxedHeading(f, "FUNCTION CALLER-MEMBER LIST (option -Z[s])", kCentred, 1, 2);
    console_.ProgressPrint("writing function caller-member list (option -Z[s])\n");
  }
  const unsigned number = definition.crossReference;
  if (definition.visited) {
    switch (out_.flavour) {
      case OutputFlavour::Plain:
        console_.ReportPrint(f, "%s()", item.name.c_str());
        console_.ReportPrint(f, "  ...relations shown at (%u)", number);
        console_.ReportPrint(f, "\n");
        break;
      case OutputFlavour::Html:
        writer_.writeItemName(out_, item, false, kHtmlReportPages[kCallTreePage]);
        console_.ReportPrint(f, "<I>  ...relations shown at (<A HREF=\"#x%u\">%u</A>)</I>\n", number, number);
        break;
      case OutputFlavour::Rtf:
        writer_.writeItemName(out_, item, false);
        console_.ReportPrint(f, "{  ...relations shown at (}{\\uldb %u}{\\v %lu}{)}{\n\\par}", number,
                             static_cast<unsigned long>(state_.run.contextX) + number);
        break;
    }
    lineEnd();
    return;
  }
  definition.visited = 1;
  for (const CallerLink& link : definition.callers)
    writeRelated(*link.caller, link.calls, link.caller->definition == &definition);
  if (definition.callers.empty()) writeEmpty("callers");
  countMembers(definition);
  writeOwnLine(item);
  for (const ElementRecord& element : definition.callees)
    if (element.memberCount != kCountedLater)
      writeRelated(*element.called, element.memberCount, element.called->definition == &definition);
  if (definition.callees.empty()) writeEmpty("members");
  lineEnd();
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
