#pragma once

namespace kav {

// Thrown wherever the run cannot go on (out of memory, disk full, help, illegal option);
// only the run driver catches it and then runs its closing steps with status 1.
struct FatalStop {};

}  // namespace kav
