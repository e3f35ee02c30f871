#pragma once
// Call statistics, the call reference list with the file index, and the file cross links.

#include "analyser/reports/report_state.h"

namespace kav {

void writeCallStatistics(ReportState& state);
void sortForCallStatistics(ReportState& state);
void writeCallReferenceList(ReportState& state);
void writeFileCrossLinks(ReportState& state);

}  // namespace kav
