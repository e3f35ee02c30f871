// Whole runs of the analyser with -g over arbitrary tables: the input is the four tables FS,
// FD, FE and FF one after the other, each ended by "=DBF=". The run reads them, goes through
// the report run and writes them anew with -G under another name.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "analyser/driver/run.h"
#include "tests/support/scripted_keyboard.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/kav-fuzz-database-XXXXXX";
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const char* name : {"ZORFS.DBF", "ZORFD.DBF", "ZORFE.DBF", "ZORFF.DBF"}) {
    std::size_t end = input.find("=DBF=");
    std::string_view table = input.substr(0, end);
    std::ofstream(name, std::ios::binary).write(table.data(), static_cast<std::streamsize>(table.size()));
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 5);
  }
  platform::ScriptedKeyboard keys("");
  kav::RunAnalyser({"-N", "-g", "-touch", "-GOUT"}, keys, platform::hostFileSystem());
  return 0;
}
