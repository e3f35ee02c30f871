// The call graph as Graphviz DOT: a cluster per source file with the functions and macros
// defined in it, externals and undefined functions outside the clusters, one edge per calling
// and called function with the number of calls as its label when there is more than one,
// recursion in its own colour and the critical path in bold; a legend explains it all.

#include <set>
#include <utility>

#include "exporter/export_format.h"
#include "exporter/text_escapes.h"

namespace kavx {

namespace {

enum class Kind { Function, Macro, External, Undefined };

Kind kindOf(std::int32_t status) {
  if (status & dbf::kDefinedStatus) return status & dbf::kMacroStatus ? Kind::Macro : Kind::Function;
  return status & dbf::kExternalStatus ? Kind::External : Kind::Undefined;
}

// The attributes of a node: its label (a DOT text already), what sets its kind apart from a
// plain function, and bold on the critical path.
std::string nodeAttributes(const std::string& label, Kind kind, bool critical) {
  std::string attributes = "[label=\"" + label + "\"";
  const char* style = "rounded";
  switch (kind) {
    case Kind::Function:
      break;
    case Kind::Macro:
      attributes += ", shape=hexagon";
      style = "solid";
      break;
    case Kind::External:
      style = "rounded,dashed";
      break;
    case Kind::Undefined:
      attributes += ", color=gray45, fontcolor=gray30";
      style = "rounded,dotted";
      break;
  }
  if (critical)
    attributes += std::string(", style=\"") + style + ",bold\"";
  else if (kind != Kind::Function)
    attributes += std::string(", style=\"") + style + "\"";
  return attributes + "]";
}

// The attributes of an edge, none when it is a plain single call.
std::string edgeAttributes(const std::string& label, bool recursive, bool critical) {
  std::string attributes;
  auto add = [&](const std::string& attribute) { attributes += (attributes.empty() ? "" : ", ") + attribute; };
  if (!label.empty()) add("label=\"" + label + "\"");
  if (recursive) add("color=firebrick");
  if (critical) add("style=bold");
  return attributes.empty() ? attributes : " [" + attributes + "]";
}

// Beyond this many edges the layers of dot take minutes to hours (on the bench's generated
// programs: 2 s for 670 edges, over 2 minutes for 1500, unfinished after 50 minutes for
// 118 000), while sfdp places the functions by force in seconds to minutes; `dot -Tsvg`
// follows the layout the file asks for.
constexpr std::size_t kLayeredEdgeLimit = 1000;

struct DotWriter {
  const ExportInput& input;
  std::string& out;
  std::vector<bool> shown;
  std::vector<bool> critical;                // definitions on the critical path
  std::set<std::pair<Row, Row>> criticalCalls;  // definition to definition

  const DatabaseContents& database() const { return input.database; }
  const CallGraph& graph() const { return input.graph; }

  void markCriticalPath() {
    critical.assign(database().definitions.size(), false);
    const std::vector<Row>& path = graph().criticalPath;
    for (std::size_t i = 0; i < path.size(); ++i) {
      const Row definition = database().name(path[i]).definition;
      critical[definition - 1] = true;
      if (i > 0) criticalCalls.insert({database().name(path[i - 1]).definition, definition});
    }
  }

  // The names of the definition, one a line; the placeholder name is left out.
  std::string label(Row definition) const {
    std::string text;
    for (Row name : graph().names[definition - 1]) {
      const std::string& spelled = database().name(name).name;
      if (spelled == dbf::kPlaceholderName) continue;
      if (!text.empty()) text += "\\n";
      appendDotText(text, spelled);
    }
    return text;
  }

  void node(Row definition, const char* indent) {
    out += indent;
    out += 'd' + std::to_string(definition) + " " +
           nodeAttributes(label(definition), kindOf(graph().status[definition - 1]), critical[definition - 1]) + ";\n";
  }

  bool inCluster(Row definition) const {
    return input.selection.clusters && (graph().status[definition - 1] & dbf::kDefinedStatus) &&
           !database().file(database().definition(definition).file).isUserDefinedPlace();
  }

  void clusters() {
    std::vector<std::vector<Row>> members(database().files.size());
    for (Row d = 1; d <= database().definitions.size(); ++d)
      if (shown[d - 1] && inCluster(d)) members[database().definition(d).file - 1].push_back(d);
    for (Row file = 1; file <= members.size(); ++file) {
      if (members[file - 1].empty()) continue;
      out += "  subgraph cluster_file" + std::to_string(file) + " {\n    label=\"";
      appendDotText(out, database().file(file).name);
      out += "\";\n";
      for (Row d : members[file - 1]) node(d, "    ");
      out += "  }\n";
    }
    for (Row d = 1; d <= database().definitions.size(); ++d)
      if (shown[d - 1] && !inCluster(d)) node(d, "  ");
  }

  void edges() {
    for (const CallEdge& edge : graph().edges) {
      if (!shown[edge.caller - 1] || !shown[edge.called - 1]) continue;
      out += "  d" + std::to_string(edge.caller) + " -> d" + std::to_string(edge.called) +
             edgeAttributes(edge.calls > 1 ? std::to_string(edge.calls) : std::string(), edge.recursive,
                            criticalCalls.count({edge.caller, edge.called}) > 0) +
             ";\n";
    }
  }

  // Every kind of node and edge once, drawn as the graph draws them.
  void legend() {
    out += "  subgraph cluster_legend {\n    label=\"legend\";\n    style=dashed;\n";
    const struct {
      const char* name;
      const char* label;
      Kind kind;
      bool critical;
    } nodes[] = {{"function", "function", Kind::Function, false},
                 {"macro", "macro", Kind::Macro, false},
                 {"external", "external (-E)", Kind::External, false},
                 {"undefined", "called, not defined", Kind::Undefined, false},
                 {"critical", "critical path", Kind::Function, true}};
    for (const auto& node : nodes)
      out += std::string("    legend_") + node.name + " " + nodeAttributes(node.label, node.kind, node.critical) + ";\n";
    out += "    legend_function -> legend_macro" + edgeAttributes("3 calls", false, false) + ";\n";
    out += "    legend_macro -> legend_macro" + edgeAttributes("recursion", true, false) + ";\n";
    out += "    legend_function -> legend_external;\n";
    out += "    legend_function -> legend_undefined;\n";
    out += "    legend_critical -> legend_function" + edgeAttributes("", false, true) + ";\n";
    out += "  }\n";
  }

  // The layout engine the file asks for, with a comment when its size chose it.
  void graphAttributes() {
    std::string layout = input.selection.layout;
    if (layout.empty()) {
      std::size_t drawnEdges = 0;
      for (const CallEdge& edge : graph().edges) drawnEdges += shown[edge.caller - 1] && shown[edge.called - 1];
      layout = drawnEdges > kLayeredEdgeLimit ? "sfdp" : "dot";
      if (layout != "dot")
        out += "  // " + std::to_string(drawnEdges) + " edges: laid out by sfdp, which is fast; --layout dot asks for layers\n";
    }
    if (layout == "dot")
      out += "  graph [rankdir=LR];\n";
    else
      out += "  graph [layout=" + layout + ", overlap=prism];\n";
  }

  void write() {
    shown = selectDefinitions(database(), graph(), input.selection);
    markCriticalPath();
    out += "digraph \"call graph\" {\n";
    graphAttributes();
    out += "  node [shape=box, style=rounded];\n";
    clusters();
    edges();
    legend();
    out += "}\n";
  }
};

void writeDot(const ExportInput& input, std::string& out) { DotWriter{input, out, {}, {}, {}}.write(); }

}  // namespace

const ExportFormat kDotFormat{"dot", "the call graph as Graphviz DOT (render it with: dot -Tsvg)", true, writeDot};

}  // namespace kavx
