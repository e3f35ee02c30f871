#pragma once
// The call graph as two model files in the Petal text format of a modelling tool: KAV.PTL, a
// class diagram (a class per function, a uses relationship per call) and KAV_FSM.PTL, a state
// diagram (a state per function, a transition per call).

#include "analyser/reports/report_state.h"

namespace kav {

inline constexpr const char* kClassDiagramFile = "KAV.PTL";
inline constexpr const char* kStateDiagramFile = "KAV_FSM.PTL";

void writeClassDiagram(ReportState& state);
void writeStateDiagram(ReportState& state);
// Both diagrams, the class diagram first; one that cannot be created does not stop the other.
void writeCallGraphFiles(ReportState& state);

}  // namespace kav
