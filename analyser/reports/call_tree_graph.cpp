/*
 * Flattens the linked item and definition records into arrays indexed by report index, in three
 * passes: gather names and entry pointers, turn those pointers into indexes, then give each node
 * its definition's range.
 */
#include "analyser/reports/call_tree_graph.h"

#include <cstring>

namespace kav {

namespace {

// Zero can't mark a list not yet gathered, because the first list gathered begins at 0.
constexpr std::uint32_t kNoEntries = UINT32_MAX;

}  // namespace

CallTreeGraph::CallTreeGraph(const std::vector<ItemRecord*>& items, std::size_t definitionCount, bool reverse)
    : items_(items.size()), names_(items.size()), nodes_(items.size()), numbers_(definitionCount, 0) {
  // First the entries' items, list after list, each definition's list once; then their report
  // indexes, in one loop that fetches the items well ahead.
  std::vector<std::uint32_t> begins(definitionCount, kNoEntries), ends(definitionCount, 0);
  std::vector<const ItemRecord*> entryItems;
  for (std::size_t i = 0; i < items.size(); ++i) {
    prefetchItemsAhead(items, i, [](const ItemRecord* ahead) { return ahead; });
    if (i + 2 < items.size()) {
      const DefinitionRecord& ahead = *items[i + 2]->definition;
      __builtin_prefetch(reverse ? static_cast<const void*>(ahead.callers.data()) : ahead.callees.data());
    }
    if (i + 4 < items.size()) __builtin_prefetch(items[i + 4]->name.data());
    ItemRecord* item = items[i];
    const DefinitionRecord& definition = *item->definition;
    // Report indexes are used unchecked, so each must be below items.size() and belong to one
    // item.
    items_[item->reportIndex] = item;
    const std::size_t nameLength = std::strlen(item->name.c_str());
    // An offset, not a pointer: nameText_ may move as later names are appended.
    names_[item->reportIndex] = {static_cast<std::uint32_t>(nameText_.size()), static_cast<std::uint32_t>(nameLength),
                                 std::memchr(item->name.data(), '\n', nameLength) != nullptr};
    nameText_.append(item->name.data(), nameLength);
    nodes_[item->reportIndex].definition = definition.reportIndex;
    // Items can share a definition. If the first gathers three entries at 0 to 3, a second adds
    // none and gets the same range below. An empty list also sets its begin, leaving begin equal
    // to end.
    if (begins[definition.reportIndex] != kNoEntries) continue;
    begins[definition.reportIndex] = static_cast<std::uint32_t>(entryItems.size());
    if (reverse)
      for (const CallerLink& link : definition.callers) entryItems.push_back(link.caller);
    else
      for (const ElementRecord& element : definition.callees) entryItems.push_back(element.called);
    ends[definition.reportIndex] = static_cast<std::uint32_t>(entryItems.size());
    numbers_[definition.reportIndex] = definition.crossReference;
  }
  entries_.resize(entryItems.size());
  for (std::size_t i = 0; i < entryItems.size(); ++i) {
    if (i + 16 < entryItems.size()) __builtin_prefetch(&entryItems[i + 16]->reportIndex);
    entries_[i] = static_cast<Index>(entryItems[i]->reportIndex);
  }
  // Offsets into entryItems hold for entries_ too, since the loop above kept the order.
  for (Node& node : nodes_) {
    node.begin = begins[node.definition];
    node.end = ends[node.definition];
  }
}

}  // namespace kav
