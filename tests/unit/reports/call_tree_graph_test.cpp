// The graph the call tree walks: each item's entries and name by its report index, whatever
// the order of the array it is built from.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "analyser/reports/call_tree_graph.h"

namespace kav {
namespace {

struct Items {
  std::deque<DefinitionRecord> definitions;
  std::deque<ItemRecord> records;
  std::vector<ItemRecord*> array;

  ItemRecord& add(std::string name, std::uint32_t reportIndex) {
    DefinitionRecord& definition = definitions.emplace_back();
    definition.reportIndex = reportIndex;
    ItemRecord& item = records.emplace_back();
    item.name = std::move(name);
    item.definition = &definition;
    item.reportIndex = reportIndex;
    array.push_back(&item);
    return item;
  }
};

TEST(CallTreeGraph, NamesAndEntriesByReportIndex) {
  Items items;
  // Built from an array in another order than the report indexes; a name of the heap, one of
  // a NUL (written up to it), an empty one.
  const std::string longName = "a-name-far-too-long-for-the-string-itself";
  ItemRecord& c = items.add(std::string("ab\0cd", 5), 2);
  ItemRecord& a = items.add(longName, 0);
  ItemRecord& b = items.add("", 1);
  a.definition->callees = {ElementRecord{&c, 1, 0}, ElementRecord{&b, 2, 0}, ElementRecord{&c, 3, 0}};
  c.definition->callees = {ElementRecord{&a, 4, 0}};

  const CallTreeGraph graph(items.array, 3, false);
  EXPECT_EQ(graph.name(0), longName);
  EXPECT_EQ(graph.name(1), "");
  EXPECT_EQ(graph.name(2), "ab");
  EXPECT_EQ(&graph.item(2), &c);
  const std::span<const CallTreeGraph::Index> ofA = graph.entriesOf(0);
  EXPECT_EQ(std::vector<CallTreeGraph::Index>(ofA.begin(), ofA.end()), (std::vector<CallTreeGraph::Index>{2, 1, 2}));
  EXPECT_FALSE(graph.hasEntries(1));
  EXPECT_TRUE(graph.hasEntries(2));
}

}  // namespace
}  // namespace kav
