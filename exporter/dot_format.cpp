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

// The attributes that set a node of a kind apart from a plain function, and the style words.
struct KindLook {
  const char* attributes;
  const char* style;
};

KindLook lookOf(Kind kind) {
  switch (kind) {
    case Kind::Function:
      return {"", "rounded"};
    case Kind::Macro:
      return {", shape=hexagon", "solid"};
    case Kind::External:
      return {"", "rounded,dashed"};
    case Kind::Undefined:
      return {", color=gray45, fontcolor=gray30", "rounded,dotted"};
  }
  return {"", "rounded"};
}

constexpr const char* kRecursionColour = "firebrick";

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

  // Names of the placeholder's kind are left out; one line each.
  void label(Row definition) {
    out += '"';
    bool first = true;
    for (Row name : graph().names[definition - 1]) {
      const std::string& text = database().name(name).name;
      if (text == dbf::kPlaceholderName) continue;
      if (!first) out += "\\n";
      appendDotText(out, text);
      first = false;
    }
    out += '"';
  }

  void node(Row definition, const char* indent) {
    const KindLook look = lookOf(kindOf(graph().status[definition - 1]));
    out += indent;
    out += 'd' + std::to_string(definition) + " [label=";
    label(definition);
    out += look.attributes;
    if (critical[definition - 1])
      out += std::string(", style=\"") + look.style + ",bold\"";
    else if (kindOf(graph().status[definition - 1]) != Kind::Function)
      out += std::string(", style=\"") + look.style + "\"";
    out += "];\n";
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
      std::string attributes;
      auto add = [&](const std::string& attribute) { attributes += (attributes.empty() ? "" : ", ") + attribute; };
      if (edge.calls > 1) add("label=\"" + std::to_string(edge.calls) + "\"");
      if (edge.recursive) add(std::string("color=") + kRecursionColour);
      if (criticalCalls.count({edge.caller, edge.called})) add("style=bold");
      out += "  d" + std::to_string(edge.caller) + " -> d" + std::to_string(edge.called);
      if (!attributes.empty()) out += " [" + attributes + "]";
      out += ";\n";
    }
  }

  void legend() {
    out += "  subgraph cluster_legend {\n"
           "    label=\"legend\";\n"
           "    style=dashed;\n"
           "    legend_function [label=\"function\"];\n"
           "    legend_macro [label=\"macro\", shape=hexagon, style=\"solid\"];\n"
           "    legend_external [label=\"external (-E)\", style=\"rounded,dashed\"];\n"
           "    legend_undefined [label=\"called, not defined\", color=gray45, fontcolor=gray30, "
           "style=\"rounded,dotted\"];\n"
           "    legend_critical [label=\"critical path\", style=\"rounded,bold\"];\n"
           "    legend_function -> legend_macro [label=\"3 calls\"];\n"
           "    legend_macro -> legend_macro [label=\"recursion\", color=" +
           std::string(kRecursionColour) +
           "];\n"
           "    legend_function -> legend_external;\n"
           "    legend_function -> legend_undefined;\n"
           "    legend_critical -> legend_function [style=bold];\n"
           "  }\n";
  }

  void write() {
    shown = selectDefinitions(database(), graph(), input.selection);
    markCriticalPath();
    out += "digraph \"call graph\" {\n"
           "  graph [rankdir=LR];\n"
           "  node [shape=box, style=rounded];\n";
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
