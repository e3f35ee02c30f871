#pragma once
// One table per source file of the functions defined in it, with line, number and size
// figures, and a box of averages over all files.

#include "analyser/reports/report_state.h"

namespace kav {

void writeFileFunctionTables(ReportState& state);
// How the tables sort the item array first: by line with -Cs.
void sortForFileFunctionTables(ReportState& state);

}  // namespace kav
