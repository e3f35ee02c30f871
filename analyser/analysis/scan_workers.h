#pragma once
// Threads that run scans for the run's thread. Jobs run in the order they were handed in, each
// on one worker, and are told which worker runs them, so that a worker can keep its own
// buffers from one job to the next. A worker is started when a job finds none idle, up to the
// count, so that a small run starts few. On a machine with cores to spare an idle worker spins
// a while before it sleeps: a pass hands a job every few tens of microseconds, and on a
// virtual machine waking a sleeping thread costs the thread that hands it more than that.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kav {

class ScanWorkers {
 public:
  using Job = std::function<void(unsigned worker)>;

  explicit ScanWorkers(unsigned count) : count_(count), spins_(count >= kSpinningCount) {}
  // Jobs not started yet are dropped; the workers are joined.
  ~ScanWorkers();
  ScanWorkers(const ScanWorkers&) = delete;
  ScanWorkers& operator=(const ScanWorkers&) = delete;

  void hand(Job job);

  // How many workers a pass should use on this machine: 0 where one core is all there is.
  static unsigned forThisMachine();

  // Spins a while for the flag to be set, where the workers spin too, before the caller waits
  // in earnest: the run's thread waits for the oldest scan, which is mostly about to end.
  void spinUntilSet(const std::atomic<bool>& flag) const;

 private:
  // Spinning takes a core: with fewer workers than this, the run's thread may need it.
  static constexpr unsigned kSpinningCount = 4;

  void work(unsigned worker);
  bool nextJob(Job& job);
  // True when a job was seen before the time was up.
  bool spinForJob();
  void runHere();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::atomic<std::size_t> queued_{0};  // jobs_.size(), for the workers that spin
  std::atomic<unsigned> spinning_{0};
  bool stopping_ = false;
  unsigned sleeping_ = 0;
  const unsigned count_;
  const bool spins_;
  std::vector<std::thread> threads_;
};

}  // namespace kav
