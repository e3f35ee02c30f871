/*
 * Keeps the item array in the order a report asks for and answers where an item stands in it.
 * Ranking sorts the array by folded name, file and line and stores each item's place in the item
 * itself, so later comparisons need only two numbers. Each sort here drops the position table,
 * which the next lookup builds again. A second state can take over the array and the figures,
 * while the item records behind the pointers stay shared.
 */
#include "analyser/reports/report_state.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>

#include "analyser/analysis/item_tables.h"
#include "platform/dos_path.h"

namespace kav {

// The bytes compare as unsigned, so those above 127 sort after ASCII. When one name begins the
// other, the shorter comes first: "Ab" against "abc" gives -1.
int compareFoldedNames(const std::string& a, const std::string& b) {
  std::size_t length = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < length; ++i) {
    auto ca = static_cast<unsigned char>(platform::lowerAscii(a[i]));
    auto cb = static_cast<unsigned char>(platform::lowerAscii(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

namespace {

// The static empty string lets a reference be returned for a definition without a file.
const std::string& definitionFileName(const ItemRecord& item) {
  static const std::string kNoFile;
  return item.definition->file ? item.definition->file->name : kNoFile;
}

}  // namespace

bool standardOrderLess(const ItemRecord* a, const ItemRecord* b) {
  // Rank 0 means not ranked yet; unless both items have a rank, the names decide.
  if (a->standardRank != 0 && b->standardRank != 0) return a->standardRank < b->standardRank;
  int byName = compareFoldedNames(a->name, b->name);
  if (byName != 0) return byName < 0;
  const std::string& fa = definitionFileName(*a);
  const std::string& fb = definitionFileName(*b);
  if (fa != fb) return fa < fb;
  return a->definition->line < b->definition->line;
}

bool isPlaceholder(const ItemRecord& item) { return item.name == kPlaceholderName; }

void ReportState::storeNumber(ItemRecord& item, std::uint16_t number) {
  // Relaxed order makes the store indivisible but orders no other memory between threads.
  std::atomic_ref<std::uint16_t>(item.definition->crossReference).store(number, std::memory_order_relaxed);
}

void ReportState::rankStandardOrder() {
  // The folded names made once, side by side in one text, not in every comparison; eight of
  // their bytes as one number tell most pairs apart without reading the names: the first eight
  // after the beginning all names share (a generated program's prefix, say), which decides no
  // comparison.
  std::size_t total = 0;
  for (const ItemRecord* item : items) total += item->name.size();
  std::string folded(total, '\0');
  std::size_t at = 0;
  for (const ItemRecord* item : items)
    for (char c : item->name) folded[at++] = platform::lowerAscii(c);
  struct Key {
    std::uint64_t head;
    std::string_view folded;
    ItemRecord* item;
  };
  std::vector<Key> keys;
  keys.reserve(items.size());
  at = 0;
  for (ItemRecord* item : items) {
    // The views point into the folded text, which must not change size from here on; sorting moves
    // only the views.
    keys.push_back(Key{0, std::string_view(folded.data() + at, item->name.size()), item});
    at += item->name.size();
  }
  std::size_t shared = keys.empty() ? 0 : keys.front().folded.size();
  for (const Key& key : keys) {
    const std::string_view first = keys.front().folded;
    // Cut to this name's length first, so that the comparison never reads past its end.
    shared = std::min(shared, key.folded.size());
    shared = static_cast<std::size_t>(std::mismatch(first.begin(), first.begin() + shared, key.folded.begin()).first -
                                      first.begin());
  }
  for (Key& key : keys) key.head = byteOrderHead(key.folded.substr(shared));
  auto less = [](const Key& a, const Key& b) {
    if (a.head != b.head) return a.head < b.head;
    if (int byName = a.folded.compare(b.folded); byName != 0) return byName < 0;
    const std::string& fa = definitionFileName(*a.item);
    const std::string& fb = definitionFileName(*b.item);
    if (fa != fb) return fa < fb;
    return a.item->definition->line < b.item->definition->line;
  };
  std::stable_sort(keys.begin(), keys.end(), less);
  std::uint32_t rank = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Items that tie share a rank, and ranks start at 1: for names a, b, b with the same file and
    // line the ranks are 1, 2, 2.
    if (i == 0 || less(keys[i - 1], keys[i])) ++rank;
    keys[i].item->standardRank = rank;
    items[i] = keys[i].item;
  }
  positionsValid_ = false;
}

void ReportState::sortStandard() {
  // Most reports find the array in this order already; a stable sort would keep it as it is.
  if (std::is_sorted(items.begin(), items.end(), standardOrderLess)) return;
  positionsValid_ = false;
  std::stable_sort(items.begin(), items.end(), standardOrderLess);
}

std::size_t ReportState::positionOf(const ItemRecord* item) {
  if (!positionsValid_) {
    positions_.clear();
    for (std::size_t i = 0; i < items.size(); ++i) positions_[items[i]] = i;
    positionsValid_ = true;
  }
  // An item that is not in the array makes at() throw.
  return positions_.at(item);
}

// The marks are not taken over: clearMarks() sizes them from definitionCount, so it must follow
// this call before any mark is used.
void ReportState::takeItemsOf(const ReportState& run) {
  items = run.items;
  startFunction = run.startFunction;
  graphNodes = run.graphNodes;
  graphConnections = run.graphConnections;
  lastCrossReference = run.lastCrossReference;
  functionLinesWritten = run.functionLinesWritten;
  definitionCount = run.definitionCount;
}

void ReportState::pollKeyboard() {
  if (context.keyboard.keyPending()) context.keyboard.readKey();
}

}  // namespace kav
