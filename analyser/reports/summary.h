#pragma once
// The status legend, the summary box, the multiply defined and the undefined functions.

#include "analyser/core/boxes.h"
#include "analyser/reports/report_state.h"

namespace kav {

// The box that explains the item lines of every report, at the top of the output file.
void writeStatusLegend(Boxes& boxes, platform::OutputFile* out);
void writeSummary(ReportState& state);
// The other names of the definition of the item at a position, once per definition.
void writeAliasLines(ReportState& state, std::size_t position, int indentation);

}  // namespace kav
