#pragma once
// Threads that run scans for the run's thread. Jobs run in the order they were handed in, each
// on one worker, and are told which worker runs them, so that a worker can keep its own
// buffers from one job to the next. A worker is started when a job finds none idle, up to the
// count, so that a small run starts few. On a machine with cores to spare an idle worker spins
// a while before it sleeps: a pass hands a job every few tens of microseconds, and on a
// virtual machine waking a sleeping thread costs the thread that hands it more than that.

#include <atomic>
#include <condition_variable>
#include <cstdint>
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

  // A job's last step: sets its flag, after which the job's owner may free it.
  void markDone(std::atomic<bool>& flag);
  // Returns once the flag is set. Spins a while first where the workers spin too: the run's
  // thread waits for the oldest scan, which is mostly about to end.
  void waitUntilSet(const std::atomic<bool>& flag);

 private:
  // Spinning takes a core: with fewer workers than this, the run's thread may need it.
  static constexpr unsigned kSpinningCount = 4;
  static constexpr std::size_t kCacheLine = 64;

  void work(unsigned worker);
  bool nextJob(Job& job);
  // Takes one of the jobs no worker has claimed yet, if there is one.
  bool claim();
  // True when a job was claimed before the time was up.
  bool spinToClaim();
  void runHere();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  // Jobs queued and not claimed by a worker yet. Spinning workers claim a job before they take
  // the lock, so only one of them goes for it per job: the run's thread needs it for the next.
  // Each of the counts the spinning threads read has a cache line of its own, apart from the
  // lock: a write to one does not take the others' lines from the cores that read them.
  alignas(kCacheLine) std::atomic<std::size_t> unclaimed_{0};
  alignas(kCacheLine) std::atomic<unsigned> spinning_{0};
  alignas(kCacheLine) std::atomic<std::uint32_t> jobsDone_{0};  // flags marked, for the waits that sleep
  alignas(kCacheLine) bool stopping_ = false;
  unsigned sleeping_ = 0;
  const unsigned count_;
  const bool spins_;
  std::vector<std::thread> threads_;
};

}  // namespace kav
