#pragma once
// The item array and the counters that the report run hands to every report.

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "analyser/analysis/item_tables.h"
#include "analyser/hypertext/item_rows.h"
#include "analyser/hypertext/report_frames.h"
#include "analyser/reports/report_context.h"

namespace kav {

// The report run refuses a program of this many items or more.
inline constexpr std::size_t kMaximumItems = 16384;

struct ReportState {
  explicit ReportState(ReportContext& context)
      : context(context), rows(context.console, context.numbers), frames(context.console, context.numbers) {}

  ReportContext& context;
  ItemRows rows;
  ReportFrames frames;
  std::vector<ItemRecord*> items;  // every item, in the order the last report sorted them
  ItemRecord* startFunction = nullptr;

  std::uint16_t graphNodes = 0;
  std::uint32_t graphConnections = 0;
  std::uint16_t lastCrossReference = 0;
  std::uint16_t functionLinesWritten = 0;
  std::size_t definitionCount = 0;  // of the items, each with its report index

  // A report's marks of the definitions: whether it met one already (for the critical path,
  // the number of the path that did), and a number it gives one for as long as it runs, to
  // keep what it gathers for each in an array. Each state has marks of its own, so that
  // reports of states of their own can be written side by side.
  std::uint16_t& visited(const DefinitionRecord& definition) { return visited_[definition.reportIndex]; }
  std::uint32_t& slot(const DefinitionRecord& definition) { return slots_[definition.reportIndex]; }

  // The first function line of an item in the plain call tree: counted, and the item's number
  // given out.
  std::uint16_t countFunctionLine() {
    ++functionLinesWritten;
    return ++lastCrossReference;
  }
  // The number stored into the item's definition, whole: the formatters of the call tree store
  // it on their threads.
  static void storeNumber(ItemRecord& item, std::uint16_t number);
  // Name with A-Z folded to a-z, then the definition's file name, then its line.
  void sortStandard();
  // Sorts the array in the standard order and gives every item its rank in it, which later
  // sorts compare in place of names.
  void rankStandardOrder();
  // By a key first, ties in the standard order.
  template <typename Key>
  void sortBy(Key key);
  void clearMarks() { visited_.assign(definitionCount, 0); }
  void clearSlots() { slots_.assign(definitionCount, 0); }
  // For a report written beside the report run's: the items in their order, the figures of
  // the run so far, and marks of its own.
  void takeItemsOf(const ReportState& run);
  // Reports test the keyboard once per item and drop a pending key.
  void pollKeyboard();
  bool isIgnored(const ItemRecord& item) const { return context.options.ignoredMembers.contains(item.name); }
  // Where an item stands in the array as it is sorted now.
  std::size_t positionOf(const ItemRecord* item);

 private:
  std::vector<std::uint16_t> visited_;
  std::vector<std::uint32_t> slots_;
  std::unordered_map<const ItemRecord*, std::size_t> positions_;
  bool positionsValid_ = false;
};

// The standard order as a comparison, for reports that sort other lists by it.
bool standardOrderLess(const ItemRecord* a, const ItemRecord* b);
int compareFoldedNames(const std::string& a, const std::string& b);
bool isPlaceholder(const ItemRecord& item);

// The items of each of the sections (letter sections, or the one section of plain text) that
// pass a test, each section in the order of the array; the keyboard is polled once per item.
// The items of a list of rows, their definitions and names, fetched a few rows ahead (inlined
// always, like prefetchItemsAhead).
template <typename Item>
[[gnu::always_inline]] inline void prefetchNamedItemsAhead(const std::vector<Item*>& items, std::size_t i) {
  prefetchItemsAhead(items, i, [](const ItemRecord* item) { return item; });
  if (i + 4 < items.size()) __builtin_prefetch(items[i + 4]->name.data());
}

template <typename Test>
std::vector<std::vector<ItemRecord*>> itemsBySection(ReportState& state, std::string_view sections, Test test) {
  std::vector<std::vector<ItemRecord*>> bySection(sections.size());
  for (std::size_t i = 0; i < state.items.size(); ++i) {
    state.pollKeyboard();
    prefetchNamedItemsAhead(state.items, i);
    ItemRecord* item = state.items[i];
    if (!test(*item)) continue;
    // The item's letter section found once, not once for every section before it.
    const char letter = letterSectionOf(item->name);
    for (std::size_t s = 0; s < sections.size(); ++s)
      if (sections[s] == kAllNames || sections[s] == letter) {
        bySection[s].push_back(item);
        break;
      }
  }
  return bySection;
}

template <typename Key>
void ReportState::sortBy(Key key) {
  positionsValid_ = false;
  // The keys taken once, beside the standard rank that every item of the array has, so that no
  // comparison reads an item.
  using KeyValue = decltype(key(*items.front()));
  struct Keyed {
    KeyValue key;
    std::uint32_t rank;
    ItemRecord* item;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    prefetchItemsAhead(items, i, [](const ItemRecord* item) { return item; });
    keyed.push_back(Keyed{key(*items[i]), items[i]->standardRank, items[i]});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    return a.key != b.key ? a.key < b.key : a.rank < b.rank;
  });
  for (std::size_t i = 0; i < keyed.size(); ++i) items[i] = keyed[i].item;
}

}  // namespace kav
