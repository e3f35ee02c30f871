#include "analyser/analysis/scan_workers.h"

#include <sched.h>

#include <algorithm>
#include <system_error>

namespace kav {

ScanWorkers::~ScanWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ScanWorkers::hand(Job job) {
  bool another;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    another = jobs_.size() > idle_ && threads_.size() < count_;
  }
  if (another) {
    const unsigned worker = static_cast<unsigned>(threads_.size());
    try {
      threads_.emplace_back([this, worker] { work(worker); });
      return;
    } catch (const std::system_error&) {
      // No thread to be had (a limit on threads): the workers there are take the job, or
      // with none the caller runs it.
      if (threads_.empty()) return runHere();
    }
  }
  wake_.notify_one();
}

void ScanWorkers::runHere() {
  Job job;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job = std::move(jobs_.front());
    jobs_.pop_front();
  }
  job(0);
}

void ScanWorkers::work(unsigned worker) {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ++idle_;
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      --idle_;
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job(worker);
  }
}

unsigned ScanWorkers::forThisMachine() {
  // The cores this process may run on (taskset, a container's set), else those of the machine.
  cpu_set_t allowed;
  const unsigned cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                             ? static_cast<unsigned>(CPU_COUNT(&allowed))
                             : std::thread::hardware_concurrency();
  // Beyond eight the run's own thread, which prints and records every file's results in
  // turn, is what the pass waits for.
  return cores < 2 ? 0 : std::min(cores, 8u);
}

}  // namespace kav
