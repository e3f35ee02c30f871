#pragma once
// The export formats: one struct each, in a file of its own, and the registry that the option
// reader and the help both walk.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/call_graph.h"
#include "exporter/database_contents.h"
#include "exporter/graph_selection.h"
#include "exporter/host_files.h"
#include "platform/file_system.h"

namespace kavx {

// Everything a format reads.
struct ExportInput {
  const DatabaseContents& database;
  const CallGraph& graph;
  const std::vector<HostFile>& files;  // one per FF row
  const GraphSelection& selection;     // only for formats that take the graph options
  platform::FileSystem& fileSystem;
  // A warning about something left out, without line end.
  std::function<void(const std::string&)> warn;
};

struct ExportFormat {
  std::string_view name;     // as given on the command line
  std::string_view summary;  // its line of the help
  bool takesGraphOptions;    // --root, --callers, --depth, --exclude, --no-clusters
  void (*write)(const ExportInput& input, std::string& out);
};

extern const ExportFormat kDotFormat;
extern const ExportFormat kJsonFormat;
extern const ExportFormat kCtagsFormat;
extern const ExportFormat kEtagsFormat;

// Every format, in the order of the help.
std::span<const ExportFormat* const> exportFormats();
// The format of that name, or none.
const ExportFormat* findFormat(std::string_view name);

}  // namespace kavx
