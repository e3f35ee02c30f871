#pragma once
// The cores this process may run on.

namespace platform {

// The cores of the process's set (taskset, a container's share), else those of the machine;
// at least 1.
unsigned usableCores();

}  // namespace platform
