// The worker threads of the scans: every job handed runs once, each wait returns when its job
// is done, and jobs not started when the workers go are dropped.

#include "analyser/analysis/scan_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace kav {
namespace {

struct Task {
  std::atomic<int> runs{0};
  std::atomic<bool> done{false};
};

TEST(ScanWorkers, RunEveryJobOnceAndWakeEachWait) {
  // Two workers sleep between jobs; eight spin. Jobs come in bursts, then singly with pauses
  // longer than a spin, so that workers go to sleep and are woken.
  for (unsigned count : {2u, 8u}) {
    SCOPED_TRACE(count);
    ScanWorkers workers(count);
    std::vector<std::unique_ptr<Task>> tasks;
    std::size_t waited = 0;
    for (int round = 0; round < 40; ++round) {
      const int burst = round % 2 == 0 ? 50 : 1;
      for (int i = 0; i < burst; ++i) {
        Task& task = *tasks.emplace_back(std::make_unique<Task>());
        workers.hand([&workers, &task](unsigned worker) {
          EXPECT_LT(worker, 8u);
          ++task.runs;
          workers.markDone(task.done);
        });
      }
      // The oldest half waited for now, the rest later, as the passes do.
      for (const std::size_t until = tasks.size() / 2; waited < until; ++waited)
        workers.waitUntilSet(tasks[waited]->done);
      if (round % 2 == 1) std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    for (; waited < tasks.size(); ++waited) workers.waitUntilSet(tasks[waited]->done);
    for (const auto& task : tasks) EXPECT_EQ(task->runs.load(), 1);
  }
}

TEST(ScanWorkers, DropJobsNotStartedWhenTheyGo) {
  std::atomic<int> started{0};
  std::atomic<bool> release{false};
  std::thread releaser;
  {
    ScanWorkers workers(2);
    for (int i = 0; i < 20; ++i)
      workers.hand([&](unsigned) {
        ++started;
        while (!release.load()) std::this_thread::yield();
      });
    while (started.load() < 2) std::this_thread::yield();
    // Both workers are held in a job while the workers go: the 18 others never start.
    releaser = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      release = true;
    });
  }
  releaser.join();
  EXPECT_EQ(started.load(), 2);
}

}  // namespace
}  // namespace kav
