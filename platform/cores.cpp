/*
 * Counts the cores the scheduler allows this process, or the machine's cores when that query
 * fails.
 */
#include "platform/cores.h"

#include <sched.h>

#include <thread>

namespace platform {

unsigned usableCores() {
  cpu_set_t allowed;
  const unsigned cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? static_cast<unsigned>(CPU_COUNT(&allowed))
                                                                             : std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when the count is unknown.
  return cores == 0 ? 1 : cores;
}

}  // namespace platform
