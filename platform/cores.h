#pragma once
// The cores this process may run on.

namespace platform {

// The cores of the process's set (taskset, a container's share), else those of the machine;
// at least 1.
unsigned usableCores();

// A pause of the core inside a loop that spins on a flag another thread sets: the spinning
// thread yields the core's resources to its sibling and the flag's cache line is not hammered.
inline void pauseWhileSpinning() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace platform
