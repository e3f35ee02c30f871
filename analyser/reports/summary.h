#pragma once
// The status legend, the summary box, the multiply defined and the undefined functions.

#include "analyser/reports/report_state.h"
#include "analyser/run/run.h"

namespace kav {

void writeStatusLegend(Run& run);
void writeSummary(ReportState& state);
// The other names of the definition of the item at a position, once per definition.
void writeAliasLines(ReportState& state, std::size_t position, int indentation);

}  // namespace kav
