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
// With parts, only the definitions whose report index falls to the given part: the parts may
// be counted side by side, each with a state of its own.
void countCalls(ReportState& state, std::uint32_t part = 0, std::uint32_t parts = 1);
void computeCallDepths(ReportState& state);
// -m+: the first item in standard order of the greatest call depth above 1, or none.
ItemRecord* topmostFunction(const ReportState& state);

}  // namespace kav
