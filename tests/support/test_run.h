#pragma once
// A whole run of the analyser over a fake file system and scripted keys.

#include "analyser/driver/run.h"
#include "tests/support/rigs.h"

namespace kav::testing {

using TestRun = Rig<Run>;

}  // namespace kav::testing
