#pragma once
// The run timer: elapsed milliseconds split into five phases.

#include <array>
#include <cstdint>

namespace kav {

enum class Phase { Analysis = 0, Output, DatabaseRead, DatabaseWrite, Other };

class RunTimer {
 public:
  // Milliseconds since the previous call; the first call starts the timer.
  std::int32_t ElapsedMs();
  // Adds the time since the previous call to the phase that has just ended.
  void addTo(Phase phase) { phases_[static_cast<int>(phase)] += ElapsedMs(); }
  std::int32_t phase(Phase phase) const { return phases_[static_cast<int>(phase)]; }
  std::int32_t total() const;

 private:
  bool started_ = false;
  std::int64_t seconds_ = 0;
  int milliseconds_ = 0;
  std::array<std::int32_t, 5> phases_{};
};

}  // namespace kav
