#pragma once
// The command line section and the file information report of the output file.

#include "analyser/driver/run.h"

namespace kav {

void WriteCommandLineSection(Run& run);
// Every source file read, with size, lines, definitions and code ratio, and the totals.
void WriteFileInformation(Run& run, const char* kindWord, bool showRatio);

}  // namespace kav
