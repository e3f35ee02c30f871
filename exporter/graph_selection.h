#pragma once
// Which part of the call graph the dot format draws: what --root names reach, what reaches the
// names of --callers (both: what lies on a way from one to the other), at most --depth calls
// away, without the functions of --exclude.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "exporter/call_graph.h"
#include "exporter/database_contents.h"

namespace kavx {

struct GraphSelection {
  std::vector<std::string> roots;
  std::vector<std::string> callers;
  std::optional<std::uint32_t> depth;
  std::vector<std::string> excludes;  // shell wildcards, matched against every name
  bool clusters = true;
  std::string layout;  // the Graphviz layout engine; empty: chosen by the size of the graph
};

// A --root or --callers name that no function of the database has.
struct UnknownFunction : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Whether a definition is a function to draw at all: it has a name other than the placeholder,
// and it is defined, external or called.
bool isDrawable(const DatabaseContents& database, const CallGraph& graph, Row definition);

// The definitions to draw (index = FD row - 1).
std::vector<bool> selectDefinitions(const DatabaseContents& database, const CallGraph& graph,
                                    const GraphSelection& selection);

}  // namespace kavx
