#pragma once
#include "analyser/run/console.h"

namespace kav {

// The three help pages, with the pager between them.
void PrintHelpScreen(Console& console);

}  // namespace kav
