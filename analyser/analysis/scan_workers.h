#pragma once
// Threads that run scans for the run's thread. Jobs run in the order they were handed in, each
// on one worker, and are told which worker runs them, so that a worker can keep its own
// buffers from one job to the next. A worker is started when a job finds none idle, up to the
// count, so that a small run starts few.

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

  explicit ScanWorkers(unsigned count) : count_(count) {}
  // Jobs not started yet are dropped; the workers are joined.
  ~ScanWorkers();
  ScanWorkers(const ScanWorkers&) = delete;
  ScanWorkers& operator=(const ScanWorkers&) = delete;

  void hand(Job job);

  // How many workers a pass should use on this machine: 0 where one core is all there is.
  static unsigned forThisMachine();

 private:
  void work(unsigned worker);
  void runHere();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  unsigned idle_ = 0;
  const unsigned count_;
  std::vector<std::thread> threads_;
};

}  // namespace kav
