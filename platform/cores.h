#pragma once
// The cores this process may run on, and what threads on them use to hand work over.

#include <atomic>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// A store that passes the caches by, for memory that this core writes and another reads next:
// a plain store to a line another core holds first waits to take the line over. Such stores
// reach the other cores only in order with what follows finishStreamedStores().
inline void storeStreamed(std::uint64_t* at, std::uint64_t value) {
#if defined(__x86_64__)
  _mm_stream_si64(reinterpret_cast<long long*>(at), static_cast<long long>(value));
#else
  *at = value;
#endif
}
inline void finishStreamedStores() {
#if defined(__x86_64__)
  _mm_sfence();
#else
  std::atomic_thread_fence(std::memory_order_release);
#endif
}

}  // namespace platform
