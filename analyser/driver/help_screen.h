#pragma once
#include "analyser/core/console.h"

namespace kav {

// The three help pages, with the pager between them.
void PrintHelpScreen(Console& console);

}  // namespace kav
