// Redefinition records: a name defined again keeps its first definition; every further place is
// listed, counted and warned about.

#include "analyser/analysis/item_tables.h"

namespace kav {

bool ItemTables::addDefinitionSite(ItemRecord& item, SourceFileRecord& file) {
  for (const DefinitionSite& site : item.sites)
    if (site.file == &file && site.line == position_.line) return true;
  item.sites.push_back(DefinitionSite{&file, position_.line});
  return false;
}

void ItemTables::recordRedefinition(ItemRecord& item) {
  SourceFileRecord& file = currentSourceFile();
  DefinitionRecord& first = *item.definition;
  if (first.file == &file && first.line == position_.line) return;
  if (addDefinitionSite(item, file)) return;
  if (options_.warnClass1()) {
    console_.WarningMessage("function '%s' redefinition, first definition in <%s%s, %u>", item.name.c_str(),
                            first.file ? first.file->directory.c_str() : "", first.file ? first.file->name.c_str() : "",
                            static_cast<unsigned>(first.line));
  }
  if (!item.has(kMultiplyDefinedStatus)) {
    ++multiplyDefinedItems_;
    item.status |= kMultiplyDefinedStatus;
  }
  item.definitionsCount = static_cast<std::uint16_t>(item.definitionsCount == 0 ? 2 : item.definitionsCount + 1);
  ++file.redefinitionCount;
}

}  // namespace kav
