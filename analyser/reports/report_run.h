#pragma once
#include "analyser/reports/report_context.h"
#include "analyser/reports/report_state.h"

namespace kav {

// Numbers the source files, orders and counts the items and writes every requested report.
void reportRun(ReportContext& context);

// The steps of the report run that other code and the tests call on their own.
// Settles the callers first, unless told that the caller settles them itself.
enum class Callers { Settle, SettledLater };
void buildItemArray(ReportState& state, Callers callers = Callers::Settle);
void countCalls(ReportState& state);
void computeCallDepths(ReportState& state);
// -m+: the first item in standard order of the greatest call depth above 1, or none.
ItemRecord* topmostFunction(const ReportState& state);

}  // namespace kav
