#include "analyser/reports/report_state.h"

#include <algorithm>
#include <cstring>

#include "platform/dos_path.h"

namespace kav {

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

bool standardOrderLess(const ItemRecord* a, const ItemRecord* b) {
  int byName = compareFoldedNames(a->name, b->name);
  if (byName != 0) return byName < 0;
  const DefinitionRecord& da = *a->definition;
  const DefinitionRecord& db = *b->definition;
  static const std::string kNoFile;
  const std::string& fa = da.file ? da.file->name : kNoFile;
  const std::string& fb = db.file ? db.file->name : kNoFile;
  if (fa != fb) return fa < fb;
  return da.line < db.line;
}

bool isPlaceholder(const ItemRecord& item) { return item.name == kPlaceholderName; }

void ReportState::numberItem(ItemRecord& item) {
  ++functionLinesWritten;
  DefinitionRecord& definition = *item.definition;
  if (definition.crossReference == 0) definition.crossReference = ++lastCrossReference;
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
  return positions_.at(item);
}

void ReportState::clearMarks() {
  for (ItemRecord* item : items) item->definition->visited = 0;
}

void ReportState::pollKeyboard() {
  if (context.keyboard.keyPending()) context.keyboard.readKey();
}

}  // namespace kav
