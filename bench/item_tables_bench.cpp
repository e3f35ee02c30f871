// Times the item tables: 15 000 names and 100 000 call elements recorded with their caller links.

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "tests/support/analysis_rig.h"

int main() {
  kav::testing::AnalysisRig rig;
  kav::testing::AnalysisRun& run = rig.run;
  const kav::SourceSite site = run.at("main.lsp", 1);
  std::vector<std::string> names;
  for (int i = 0; i < 15000; ++i) names.push_back("function-" + std::to_string(i));

  auto start = std::chrono::steady_clock::now();
  std::vector<kav::ItemRecord*> items;
  for (const std::string& name : names) items.push_back(&run.items.declareItem(name, kav::kDefinedStatus, site));
  std::mt19937 random(7);
  for (int i = 0; i < 100000; ++i) {
    kav::ItemRecord& caller = *items[random() % items.size()];
    // Some functions are called from everywhere, most from a few places.
    std::size_t called = (i % 10 == 0) ? random() % 20 : random() % items.size();
    run.items.addCallElement(caller, *run.items.findItem(names[called]), 1);
  }
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("15000 names, 100000 call elements recorded in %.1f ms\n", ms);
  return 0;
}
