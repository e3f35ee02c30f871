#pragma once
// The files a run will write, as its options name them: no two of them may be one file, and
// none of them is read as a source.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analyser/core/run_options.h"
#include "platform/file_system.h"

namespace kav {

struct PlannedOutput {
  const char* kind;  // how messages name it: "output file", "HTML-output file", ...
  std::string name;
  std::optional<platform::FileIdentity> identity;

  bool isLog() const;
};

class OutputPlan {
 public:
  OutputPlan(const RunOptions& options, bool logOpen);

  // The first two outputs that are one file, in the order the output, HTML and RTF names are
  // checked first; none when every output is a file of its own.
  std::optional<std::pair<const PlannedOutput*, const PlannedOutput*>> firstClash() const;
  // The output that a source file is, if any; from its status where it was taken already.
  const PlannedOutput* outputAt(std::string_view sourcePath, const platform::FileStatus* status = nullptr) const;

 private:
  void add(const char* kind, std::string name);

  std::vector<PlannedOutput> outputs_;
};

}  // namespace kav
