#pragma once
// What the formats derive from the rows: the names and calls of every definition, the call
// depths as the analyser counts them, the critical path, and which calls are recursive.

#include <cstdint>
#include <string>
#include <vector>

#include "exporter/database_contents.h"

namespace kavx {

// One drawn connection: every call of one definition to another, counted.
struct CallEdge {
  Row caller;  // FD rows
  Row called;
  std::uint32_t calls;
  bool recursive;  // a self loop, or both ends on one cycle
};

struct CallGraph {
  // Per definition (index = FD row - 1).
  std::vector<std::vector<Row>> names;  // the FS rows naming it, in row order
  std::vector<std::vector<const CallRow*>> body;  // its E rows, in table order
  std::vector<std::int32_t> status;  // its own STATUS and that of every name of it, together
  std::vector<std::uint32_t> depth;
  std::vector<bool> onCycle;  // calls itself, directly or through others
  // Caller by caller in row order, each caller's callees in the order of their first call.
  std::vector<CallEdge> edges;
  // The FS rows of the deepest call chain, from its start on, each following the first
  // candidate of the one before; when the chain comes back to a name on it, that name ends
  // the list a second time. Empty when no function calls another.
  std::vector<Row> criticalPath;

  bool hasName(Row definition) const { return !names[definition - 1].empty(); }
};

CallGraph buildCallGraph(const DatabaseContents& database);

// "D", "M", "E", "C" for the bits that are set, in this order, as the reports show them.
std::string statusLetters(std::int32_t status);

}  // namespace kavx
