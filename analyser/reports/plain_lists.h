#pragma once
// The plain lists after the call tree, in their order in the output file: the multiply defined
// and undefined functions and the summary, then those of -c, -Z, -z, -n, -y and -C.

#include "analyser/reports/report_state.h"

namespace kav {

void writePlainLists(ReportState& state);

}  // namespace kav
