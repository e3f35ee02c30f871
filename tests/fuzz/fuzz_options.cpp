// The option reader over arbitrary text: segments separated by NUL bytes are the environment
// variable, the arguments, and the contents of a command file and a name list file that the
// arguments may name ($F.CMD, @F.LST, -S@F.LST, -D@F.LST, ...).

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "analyser/core/fatal_stop.h"
#include "analyser/driver/option_reader.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/test_run.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/kav-fuzz-options-XXXXXX";
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> segments = segmentsOf(data, size);
  if (segments.size() < 3) segments.resize(3);
  std::ofstream("F.CMD", std::ios::binary) << segments[segments.size() - 2];
  std::ofstream("F.LST", std::ios::binary) << segments.back();
  setenv("KAV", segments[0].c_str(), 1);
  std::vector<std::string> arguments(segments.begin() + 1, segments.end() - 2);

  kav::testing::TestRun test("yn");
  kav::OptionReader reader(test.run.options, test.run.console, test.run.fileSystem,
                           [&test](const std::string& name1, const std::string& name2) {
                             test.run.reader.linkDefinition(name1, name2);
                           });
  try {
    reader.ReadEnvironmentOptions("KAV", " ", [&reader](const std::string& token) { reader.ReadEnvironmentToken(token); },
                                  false);
    reader.ReadArguments(arguments);
  } catch (const kav::FatalStop&) {
    // Help and illegal letters end a run here; that is an answer, not a fault.
  }
  test.run.console.closeLog();
  return 0;
}
