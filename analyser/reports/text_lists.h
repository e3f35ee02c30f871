#pragma once
// KAVITEMS.TXT and KAVFILES.TXT: one line per function and one per source file, the fields
// parted by the separator of -e, for spreadsheets and databases.

#include "analyser/reports/report_state.h"

namespace kav {

inline constexpr const char* kItemListFile = "KAVITEMS.TXT";
inline constexpr const char* kFileListFile = "KAVFILES.TXT";

void writeFormattedTextFiles(ReportState& state);

}  // namespace kav
