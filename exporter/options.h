#pragma once
// The exporter's command line: the format, the database, and the graph options of the dot
// format. The options are rows of one table, which the reader walks to read them and the help
// walks to explain them; the formats come from their registry the same way.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "exporter/export_format.h"
#include "exporter/graph_selection.h"

namespace kavx {

struct ExportOptions {
  const ExportFormat* format = nullptr;
  std::optional<std::string> baseName;  // -f, else KAVNBASE; none: ZOR*.DBF here
  GraphSelection selection;
  std::string graphOption;  // the first graph option given, for the message when it is out of place
  bool help = false;
  bool version = false;
};

// A command line that cannot be read, with the message that says why (no line end).
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the arguments (without the program name) in order; --help and --version end the
// reading at once. Throws UsageError.
ExportOptions readOptions(const std::vector<std::string>& arguments);

std::string helpText();
std::string versionText();

}  // namespace kavx
