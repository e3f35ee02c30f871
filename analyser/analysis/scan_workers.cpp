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
    unclaimed_ = 0;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ScanWorkers::hand(Job job) {
  bool another, wakeOne;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    const std::size_t unclaimed = unclaimed_.fetch_add(1, std::memory_order_release) + 1;
    // A spinning worker tries to claim once more under the lock before it sleeps, so one
    // counted here will find the job, in its spin or under the lock.
    const unsigned spinning = spinning_.load();
    another = unclaimed > sleeping_ + spinning && threads_.size() < count_;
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

bool ScanWorkers::claim() {
  std::size_t unclaimed = unclaimed_.load(std::memory_order_acquire);
  while (unclaimed != 0)
    if (unclaimed_.compare_exchange_weak(unclaimed, unclaimed - 1, std::memory_order_acq_rel)) return true;
  return false;
}

void ScanWorkers::runHere() {
  Job job;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    claim();
    job = std::move(jobs_.front());
    jobs_.pop_front();
  }
  job(0);
}

void ScanWorkers::work(unsigned worker) {
  Job job;
  while (nextJob(job)) job(worker);
}

// Each job claimed is at the front of the queue or behind others claimed before it, so a
// worker with a claim always finds one there.
bool ScanWorkers::nextJob(Job& job) {
  bool claimed = spins_ && spinToClaim();
  std::unique_lock<std::mutex> lock(mutex_);
  while (!claimed) {
    if (stopping_) return false;
    claimed = claim();
    if (claimed) break;
    ++sleeping_;
    wake_.wait(lock, [this] { return stopping_ || unclaimed_.load(std::memory_order_acquire) != 0; });
    --sleeping_;
  }
  if (stopping_) return false;
  job = std::move(jobs_.front());
  jobs_.pop_front();
  // Jobs handed while no worker was awake to take them: the next one is woken here, not by
  // the run's thread.
  const bool wakeAnother = unclaimed_.load() != 0 && sleeping_ > 0 && spinning_.load() == 0;
  lock.unlock();
  if (wakeAnother) wake_.notify_one();
  return true;
}

bool ScanWorkers::spinToClaim() {
  ++spinning_;
  const bool claimed =
      spinUntil([this] { return unclaimed_.load(std::memory_order_relaxed) != 0 && claim(); }, kWorkerSpin);
  --spinning_;
  return claimed;
}

void ScanWorkers::markDone(std::atomic<bool>& flag) {
  flag.store(true, std::memory_order_release);
  // The flag may be gone from here on: the count is what a sleeping wait watches.
  jobsDone_.fetch_add(1, std::memory_order_release);
  jobsDone_.notify_all();
}

void ScanWorkers::waitUntilSet(const std::atomic<bool>& flag) {
  auto set = [&flag] { return flag.load(std::memory_order_acquire); };
  if (spins_ && spinUntil(set, kWaiterSpin)) return;
  for (std::uint32_t done = jobsDone_.load(std::memory_order_acquire); !set();
       done = jobsDone_.load(std::memory_order_acquire))
    jobsDone_.wait(done, std::memory_order_acquire);
}

unsigned ScanWorkers::forThisMachine() {
  const unsigned cores = platform::usableCores();
  // Beyond eight the run's own thread, which prints and records every file's results in
  // turn, is what the pass waits for.
  return cores < 2 ? 0 : std::min(cores, 8u);
}

}  // namespace kav
