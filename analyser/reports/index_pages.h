#pragma once
// The HTML name index and index frame pages, and the source file index in its two renderings:
// the HTML file index page and the RTF file table topic.

#include "analyser/reports/report_state.h"

namespace kav {

void writeNameIndexPage(ReportState& state);
// Created, written and closed here; left out when it cannot be created.
void writeIndexFramePage(ReportState& state);
void writeFileIndexPage(ReportState& state);
void writeFileTableTopic(ReportState& state);

}  // namespace kav
