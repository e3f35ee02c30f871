#pragma once
// The most critical call path: from the functions of the greatest call depth, the callees of
// the greatest depth at every step, with their nesting levels.

#include "analyser/reports/report_state.h"

namespace kav {

void writeCriticalPath(ReportState& state);
// By call depth: how the path sorts the item array first.
void sortForCriticalPath(ReportState& state);

}  // namespace kav
