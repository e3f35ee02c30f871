// The layout the call graph asks Graphviz for: the layers of dot while they can be had, the
// forces of sfdp beyond, or what --layout says.

#include <gtest/gtest.h>

#include "exporter/export_format.h"
#include "exporter_test_support.h"

namespace kavx {
namespace {

// f1 calls f2 ... f(calls + 1), once each: that many edges.
std::string drawn(std::size_t calls, const std::string& layout = "") {
  std::vector<std::pair<Row, Row>> list;
  for (Row f = 2; f <= calls + 1; ++f) list.push_back({1, f});
  const DatabaseContents database = testing::program(calls + 1, list);
  const CallGraph graph = buildCallGraph(database);
  const std::vector<HostFile> files(database.files.size());
  GraphSelection selection;
  selection.layout = layout;
  const ExportInput input{database, graph, files, selection, platform::hostFileSystem(), [](const std::string&) {}};
  std::string out;
  kDotFormat.write(input, out);
  return out.substr(0, out.find("  node ["));
}

TEST(DotLayout, IsTheLayersOfDotUpTo1000EdgesAndSfdpBeyond) {
  EXPECT_EQ(drawn(1000), "digraph \"call graph\" {\n  graph [rankdir=LR];\n");
  EXPECT_EQ(drawn(1001),
            "digraph \"call graph\" {\n"
            "  // 1001 edges: laid out by sfdp, which is fast; --layout dot asks for layers\n"
            "  graph [layout=sfdp, overlap=prism];\n");
}

TEST(DotLayout, IsWhatLayoutAsksFor) {
  EXPECT_EQ(drawn(1001, "dot"), "digraph \"call graph\" {\n  graph [rankdir=LR];\n");
  EXPECT_EQ(drawn(3, "neato"), "digraph \"call graph\" {\n  graph [layout=neato, overlap=prism];\n");
}

}  // namespace
}  // namespace kavx
