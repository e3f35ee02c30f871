#include "analyser/analysis/scan_workers.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "platform/cores.h"

namespace kav {

namespace {

// Longer than the gap between two jobs of a pass, far shorter than anything a person notices.
constexpr auto kWorkerSpin = std::chrono::microseconds(300);
constexpr auto kWaiterSpin = std::chrono::milliseconds(2);

// Spins until the test holds or the time is up; the clock is read every few rounds only.
template <typename Test>
bool spinUntil(Test test, std::chrono::steady_clock::duration limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (test()) return true;
      platform::pauseWhileSpinning();
    }
    if (std::chrono::steady_clock::now() >= end) return false;
  }
}

}  // namespace

ScanWorkers::~ScanWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    jobs_.clear();
    queued_ = 0;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ScanWorkers::hand(Job job) {
  bool another, wakeOne;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    queued_.store(jobs_.size(), std::memory_order_release);
    // A spinning worker stops spinning before it takes the lock, so one counted here will
    // find the job, in its spin or under the lock.
    const unsigned spinning = spinning_.load();
    another = jobs_.size() > sleeping_ + spinning && threads_.size() < count_;
    wakeOne = sleeping_ > 0 && spinning == 0;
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
  if (wakeOne) wake_.notify_one();
}

void ScanWorkers::runHere() {
  Job job;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job = std::move(jobs_.front());
    jobs_.pop_front();
    queued_.store(jobs_.size(), std::memory_order_release);
  }
  job(0);
}

void ScanWorkers::work(unsigned worker) {
  Job job;
  while (nextJob(job)) job(worker);
}

bool ScanWorkers::nextJob(Job& job) {
  std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
  for (;;) {
    const bool seen = spins_ && spinForJob();
    lock.lock();
    if (stopping_) return false;
    if (!jobs_.empty()) break;
    // Another worker took the job this one saw: back to spinning, not to sleep.
    if (seen) {
      lock.unlock();
      continue;
    }
    ++sleeping_;
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    --sleeping_;
    if (stopping_) return false;
    break;
  }
  job = std::move(jobs_.front());
  jobs_.pop_front();
  queued_.store(jobs_.size(), std::memory_order_release);
  // Jobs handed while no worker was awake to take them: the next one is woken here, not by
  // the run's thread.
  const bool wakeAnother = !jobs_.empty() && sleeping_ > 0 && spinning_.load() == 0;
  lock.unlock();
  if (wakeAnother) wake_.notify_one();
  return true;
}

bool ScanWorkers::spinForJob() {
  ++spinning_;
  const bool seen = spinUntil([this] { return queued_.load(std::memory_order_acquire) != 0; }, kWorkerSpin);
  --spinning_;
  return seen;
}

void ScanWorkers::spinUntilSet(const std::atomic<bool>& flag) const {
  if (spins_) spinUntil([&flag] { return flag.load(std::memory_order_acquire); }, kWaiterSpin);
}

unsigned ScanWorkers::forThisMachine() {
  const unsigned cores = platform::usableCores();
  // Beyond eight the run's own thread, which prints and records every file's results in
  // turn, is what the pass waits for.
  return cores < 2 ? 0 : std::min(cores, 8u);
}

}  // namespace kav
