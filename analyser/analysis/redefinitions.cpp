// Redefinition records: a name defined again keeps its first definition; every further place is
// listed, counted and warned about.

#include "analyser/analysis/item_tables.h"

namespace kav {

// Returns true when this file and line are already listed for the item, so two definitions on one
// line make one site.
bool ItemTables::addDefinitionSite(ItemRecord& item, SourceSite site) {
  if (!listedSites_.insert(ListedSite{&item, site.file, site.line}).second) return true;
  item.sites.push_back(site);
  return false;
}

// The item must already have a definition, and site.file must be set. Meeting the first
// definition's own place again changes nothing.
void ItemTables::recordRedefinition(ItemRecord& item, SourceSite site) {
  DefinitionRecord& first = *item.definition;
  if (first.file == site.file && first.line == site.line) return;
  if (addDefinitionSite(item, site)) return;
  if (options_.warnClass1()) {
    console_.WarningMessage("function '%s' redefinition, first definition in <%s%s, %u>", item.name.c_str(),
                            first.file ? first.file->directory.c_str() : "", first.file ? first.file->name.c_str() : "",
                            static_cast<unsigned>(first.line));
  }
  if (!item.has(kMultiplyDefinedStatus)) {
    ++multiplyDefinedItems_;
    item.status |= kMultiplyDefinedStatus;
  }
  // The first redefinition takes the count from 0 to 2, since the first definition counts too; the
  // next makes it 3.
  item.definitionsCount = static_cast<std::uint16_t>(item.definitionsCount == 0 ? 2 : item.definitionsCount + 1);
  ++site.file->redefinitionCount;
}

}  // namespace kav
