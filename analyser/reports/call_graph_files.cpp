#include "analyser/reports/call_graph_files.h"

#include <algorithm>
#include <cstdarg>
#include <vector>

#include "analyser/core/name_list.h"
#include "analyser/reports/report_files.h"

namespace kav {

namespace {

constexpr const char* kPetalVersion = "35";

// A function takes part in the graph when it calls, is called or is defined.
bool isNode(const ItemRecord& item) {
  const DefinitionRecord& definition = *item.definition;
  return !definition.callees.empty() || !definition.callers.empty() || item.has(kDefinedStatus);
}

bool callsBack(const ItemRecord& node, const ItemRecord& callee) {
  const std::vector<CallerLink>& callers = node.definition->callers;
  return std::any_of(callers.begin(), callers.end(), [&callee](const CallerLink& link) { return link.caller == &callee; });
}

// One diagram file: its nodes in standard order, numbered by their place in the item array.
class DiagramWriter {
 public:
  explicit DiagramWriter(ReportState& state) : state_(state), console_(state.context.console) {}

  // The message, the order and the view numbers, then the file; false when it cannot be created.
  bool begin(const char* name, const char* message) {
    console_.ScreenPrint(message, name);
    state_.sortStandard();
    return openReportFile(console_, file_, name, platform::StreamMode::Text, "error opening %s: %s\n");
  }
  void end() { console_.CloseReportFile(file_); }

  void text(std::string_view text) { console_.ReportText(&file_, text); }
  KAV_PRINTF(2, 3) void print(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    console_.ReportPrintList(&file_, format, arguments);
    va_end(arguments);
  }

  // Runs the step for every node in array order, polling the keyboard once per item.
  template <typename Step>
  void forEachNode(Step step) {
    for (const ItemRecord* item : state_.items) {
      state_.pollKeyboard();
      if (isNode(*item)) step(*item);
    }
  }
  // The items that a node's body calls, in body order, each name once.
  const std::vector<const ItemRecord*>& calleesOf(const ItemRecord& node) {
    taken_.clear();
    callees_.clear();
    for (const ElementRecord& element : node.definition->callees) {
      if (taken_.contains(element.called->name)) continue;
      taken_.add(element.called->name);
      callees_.push_back(element.called);
    }
    return callees_;
  }
  unsigned viewNumber(const ItemRecord& item) { return static_cast<unsigned>(state_.positionOf(&item) + 1); }

  // The version object that opens both files.
  void petalHead() {
    print("(object Petal version %s)\n", kPetalVersion);
    text("\n");
  }
  // One object per node, each with the list of its callees when it has any; the formats take
  // the node's and the callee's name.
  void nodeObjects(const char* nodeFormat, const char* listHead, const char* relationHead, const char* supplierFormat,
                   const char* nodeEnd) {
    forEachNode([&](const ItemRecord& node) {
      print(nodeFormat, node.name.c_str());
      const std::vector<const ItemRecord*>& callees = calleesOf(node);
      if (!callees.empty()) {
        text(listHead);
        for (const ItemRecord* callee : callees) {
          text(relationHead);
          print(supplierFormat, callee->name.c_str());
        }
        text(")");
      }
      text(nodeEnd);
    });
  }
  // The size and origin of the diagram, up to the head of its item list.
  void diagramFrame() {
    text("        zoom            100\n");
    text("        max_height      28350\n");
    text("        max_width       21600\n");
    text("        origin_x        0\n");
    text("        origin_y        0\n");
    text("        items           (list diagram_item_list");
  }
  // One view per node: its head (a format taking the name and the view number), where it
  // stands, its label (anchored in the state diagram) and its last line.
  void nodeViews(const char* viewFormat, bool anchored, const char* viewEnd) {
    forEachNode([&](const ItemRecord& node) {
      print(viewFormat, node.name.c_str(), viewNumber(node));
      viewPlace(node, anchored);
      text(viewEnd);
    });
  }

 private:
  void viewPlace(const ItemRecord& node, bool anchored) {
    text("                location        (200, 200)\n");
    text("                label           (object ItemLabel\n");
    text("                    location    (200, 200)\n");
    if (anchored) text("                    anchor_loc  1\n");
    text("                    nlines      1\n");
    text("                    max_width   480\n");
    text("                    justify     0\n");
    print("                    label       \"%s\")\n", node.name.c_str());
  }

  ReportState& state_;
  Console& console_;
  platform::OutputFile file_;
  NameList taken_;
  std::vector<const ItemRecord*> callees_;
};

}  // namespace

void writeClassDiagram(ReportState& state) {
  DiagramWriter diagram(state);
  if (!diagram.begin(kClassDiagramFile, "writing callgraph file %s for Rational Rose CLASS diagram\n")) return;
  diagram.petalHead();
  diagram.text("(object Class_Category \"Program\"\n");
  diagram.text("    exportControl       \"Public\"\n");
  diagram.text("    logical_models      (list unit_reference_list");
  diagram.nodeObjects("\n        (object Class \"%s\"", "\n            used_nodes  (list uses_relationship_list",
                      "\n                (object Uses_Relationship\n", "                    supplier    \"%s\")", ")");
  diagram.text(")\n");
  diagram.text("    logical_presentations       (list unit_reference_list\n");
  diagram.text("        (object ClassDiagram \"Main\"\n");
  diagram.text("        title           \"Main\"\n");
  diagram.diagramFrame();
  diagram.nodeViews("\n            (object ClassView \"Class\" \"%s\" @%u\n", false, "                annotation      8)");
  diagram.forEachNode([&diagram](const ItemRecord& node) {
    for (const ItemRecord* callee : diagram.calleesOf(node)) {
      diagram.text("\n            (object UsesView \"\"");
      diagram.print("\n                client          @%u", diagram.viewNumber(node));
      diagram.print("\n                supplier        @%u)", diagram.viewNumber(*callee));
    }
  });
  diagram.text("))))\n");
  diagram.end();
}

void writeStateDiagram(ReportState& state) {
  DiagramWriter diagram(state);
  if (!diagram.begin(kStateDiagramFile, "writing callgraph file %s for Rational Rose FSM diagram\n")) return;
  diagram.petalHead();
  diagram.text("(object Class \"CallGraph\"\n");
  diagram.text("    statemachine        (object State_Machine\n");
  diagram.text("        states          (list States");
  diagram.nodeObjects("\n            (object State \"%s\"", "\n                transitions     (list transition_list",
                      "\n                    (object State_Transition\n", "                        supplier        \"%s\")",
                      "\n                type            \"Normal\")");
  diagram.text("))\n");
  diagram.text("    statediagram        (object State_Diagram \"\"\n");
  diagram.text("        title           \"\"\n");
  diagram.diagramFrame();
  diagram.nodeViews("\n            (object StateView \"%s\" @%u\n", true, "                size            240)");
  diagram.forEachNode([&diagram](const ItemRecord& node) {
    for (const ItemRecord* callee : diagram.calleesOf(node)) {
      if (callee == &node) {
        diagram.text("\n            (object SelfTransView \"\"");
        diagram.text("\n                location        (200, 20)");
        diagram.print("\n                client          @%u", diagram.viewNumber(node));
        diagram.print("\n                supplier        @%u)", diagram.viewNumber(node));
      } else {
        diagram.text("\n            (object TransView \"\"");
        diagram.print("\n                client          @%u", diagram.viewNumber(node));
        diagram.print("\n                supplier        @%u", diagram.viewNumber(*callee));
        diagram.print("\n                x_offset        %s)", callsBack(node, *callee) ? "TRUE" : "FALSE");
      }
    }
  });
  diagram.text(")))\n");
  diagram.end();
}

void writeCallGraphFiles(ReportState& state) {
  writeClassDiagram(state);
  writeStateDiagram(state);
}

}  // namespace kav
