/*
 * Turns the linked rows into a flat list of places for tags. Further definitions are grouped by
 * name first; one pass over the names then emits the first definition of each, followed by its
 * further ones. The verdict on a file is kept for the whole pass, so its warning comes once
 * however many definitions it holds.
 */
#include "exporter/definition_sites.h"

#include "exporter/text_escapes.h"

namespace kavx {

namespace {

// Whether the file can take tags; the first time it cannot, the warning says why.
bool usableFile(const ExportInput& input, Row file, std::vector<signed char>& verdicts) {
  // 0 means not judged yet, 1 usable, -1 not usable; the reference lets the verdict stay in the
  // caller's vector.
  signed char& verdict = verdicts[file - 1];
  if (verdict == 0) {
    const HostFile& host = input.files[file - 1];
    if (input.database.file(file).isUserDefinedPlace() || host.dosName.empty()) {
      verdict = -1;
    } else if (!host.hostPath) {
      verdict = -1;
      input.warn("warning: " + utf8Text(host.dosName) + " is not on this machine: its definitions get no tags");
    } else if (hasControlCharacter(*host.hostPath)) {
      verdict = -1;
      input.warn("warning: the path of " + utf8Text(host.dosName) + " holds a control character: its definitions get no tags");
    } else {
      // Sites are listed only for files with this verdict, so writeEtags can dereference the host
      // path without a test.
      verdict = 1;
    }
  }
  return verdict > 0;
}

}  // namespace

std::vector<DefinitionSite> definitionSites(const ExportInput& input) {
  const DatabaseContents& database = input.database;
  std::vector<std::vector<const SiteRow*>> further(database.names.size());
  for (const SiteRow& site : database.sites) further[site.name - 1].push_back(&site);
  std::vector<signed char> verdicts(database.files.size(), 0);

  std::vector<DefinitionSite> sites;
  for (Row row = 1; row <= database.names.size(); ++row) {
    const NameRow& name = database.name(row);
    // The bits of the linked definition are joined in, so a name counts as defined, or as a macro,
    // even when only the graph's status says so.
    const std::int32_t status = name.status | input.graph.status[name.definition - 1];
    if ((status & dbf::kDefinedStatus) == 0 || name.name == dbf::kPlaceholderName) continue;
    if (hasControlCharacter(name.name)) {
      input.warn("warning: the name of function " + std::to_string(row) + " holds a control character: it gets no tag");
      continue;
    }
    const bool macro = (status & dbf::kMacroStatus) != 0;
    const DefinitionRow& definition = database.definition(name.definition);
    if (usableFile(input, definition.file, verdicts)) sites.push_back({row, definition.file, definition.line, macro});
    for (const SiteRow* site : further[row - 1])
      if (usableFile(input, site->file, verdicts)) sites.push_back({row, site->file, site->line, macro});
  }
  return sites;
}

}  // namespace kavx
