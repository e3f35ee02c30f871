/*
 * Measures time in laps: ElapsedMs returns the milliseconds since its previous call and moves the
 * stored reading on, so no time is counted twice.
 */
#include "analyser/core/run_timer.h"

#include "platform/clock.h"

namespace kav {

std::int32_t RunTimer::ElapsedMs() {
  platform::TimeOfDay now = platform::timeOfDay();
  if (!started_) {
    started_ = true;
    seconds_ = now.seconds;
    milliseconds_ = now.milliseconds;
    phases_.fill(0);
  }
  std::int64_t seconds = now.seconds - seconds_;
  int milliseconds = now.milliseconds - milliseconds_;
  // Borrows a second: 10 s 900 ms to 12 s 100 ms gives 2 s and -800 ms, which becomes 1 s and 200
  // ms.
  if (milliseconds < 0) {
    milliseconds += 1000;
    --seconds;
  }
  seconds_ = now.seconds;
  milliseconds_ = now.milliseconds;
  return static_cast<std::int32_t>(seconds * 1000 + milliseconds);
}

std::int32_t RunTimer::total() const {
  std::int32_t sum = 0;
  for (std::int32_t value : phases_) sum += value;
  return sum;
}

}  // namespace kav
