#pragma once
// The places an editor jumps to: where each function and macro is defined, as the tags
// formats list them.

#include <cstdint>
#include <vector>

#include "exporter/export_format.h"

namespace kavx {

struct DefinitionSite {
  Row name;  // FS row
  Row file;  // FF row
  std::int32_t line;
  bool macro;
};

// The first definition of every defined name (the names linked to it too) and every further
// definition of it, in FS row order. Left out: the user-defined place, the placeholder name,
// and, each with a warning, files that are not on this machine and names or paths that a line
// of a tags file cannot carry.
std::vector<DefinitionSite> definitionSites(const ExportInput& input);

}  // namespace kavx
