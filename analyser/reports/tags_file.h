#pragma once
// The TAGS file of -TAGS[x]: one line per defined function with its name, its source file
// in lower case and its line, for editors.

#include "analyser/reports/report_state.h"

namespace kav {

void writeTagsFile(ReportState& state);

}  // namespace kav
