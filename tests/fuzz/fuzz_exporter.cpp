// Whole runs of the exporter over arbitrary tables: the first byte of the input chooses the
// format and the graph options, the rest is the four tables FS, FD, FE and FF one after the
// other, each ended by "=DBF=". Every run must end in an export or a refusal with a message.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/exporter.h"
#include "platform/file_system.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/kav-fuzz-exporter-XXXXXX";
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) abort();
  unsetenv("KAVNBASE");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  for (const char* name : {"ZORFS.DBF", "ZORFD.DBF", "ZORFE.DBF", "ZORFF.DBF"}) {
    std::size_t end = input.find("=DBF=");
    std::string_view table = input.substr(0, end);
    std::ofstream(name, std::ios::binary).write(table.data(), static_cast<std::streamsize>(table.size()));
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 5);
  }
  static const char* const kFormats[] = {"dot", "json", "ctags", "etags"};
  std::vector<std::string> arguments = {kFormats[choice & 3]};
  if ((choice & 3) == 0) {
    if (choice & 0x04) arguments.push_back("--no-clusters");
    if (choice & 0x08) arguments.insert(arguments.end(), {"--exclude", "*a*"});
    if (choice & 0x10) arguments.insert(arguments.end(), {"--root", "ping"});
    if (choice & 0x20) arguments.insert(arguments.end(), {"--callers", "leaf"});
    if (choice & 0x40) arguments.insert(arguments.end(), {"--depth", "1"});
  }
  const kavx::ExportResult result = kavx::exportDatabase(arguments, platform::hostFileSystem());
  if (result.exitCode != kavx::kExported && result.messages.empty()) abort();  // a refusal says why
  return 0;
}
