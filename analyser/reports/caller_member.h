#pragma once
// For every numbered function: the functions that call it, the function itself with its calls
// figures, and the functions it calls (its members).

#include "analyser/hypertext/renderings.h"
#include "analyser/reports/report_state.h"

namespace kav {

void writeCallerMemberList(ReportState& state, const Rendering& out);
// How the list sorts the item array first: by calls with -Zs in plain text.
void sortForCallerMemberList(ReportState& state, OutputFlavour flavour);

}  // namespace kav
