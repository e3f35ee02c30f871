// DOS paths over arbitrary text: splitting and normal forms, wildcard matching, the source
// registry's normalization, and the expansion of source arguments over a small folder tree.
// Segments separated by NUL bytes: a path, a pattern, a name.

#include <cstdint>
#include <string>
#include <vector>

#include "analyser/core/source_registry.h"
#include "analyser/driver/source_arguments.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/rigs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> segments = segmentsOf(data, size);
  segments.resize(3);
  const std::string& path = segments[0];

  platform::DosPathParts parts = platform::splitDosPath(platform::foldSlashes(path));
  (void)platform::splitExtension(parts.file);
  (void)platform::normalFolders(parts.directory);
  (void)platform::splitDirectory(path);
  (void)platform::matchesWildcard(segments[1], segments[2]);
  kav::NormalizedPath normalized = kav::NormalizeSourcePath(path, "C:\\WORK\\SRC");
  if (normalized.directory.empty()) __builtin_trap();

  kav::testing::CoreRig rig;
  rig.fileSystem.addFile("C:/WORK/SRC/MAIN.LSP");
  rig.fileSystem.addFile("C:/WORK/SRC/LIB/UTIL.LSP");
  rig.fileSystem.addFile("C:/WORK/SRC/LIB/DEEP/X.LSP");
  rig.fileSystem.addDirectory("C:/WORK/SRC/EMPTY");
  kav::SourceRegistry& registry = rig.run.sources;
  kav::SourceArgumentExpander expander(rig.run.console, rig.fileSystem, rig.run.options.sourceEcho,
                                       [&registry](const std::string& found, kav::SourceNaming, const platform::FileStatus*) {
                                         registry.FindOrAddSourceFile(found);
                                       });
  expander.ExpandSourceArgument(path);
  expander.ExpandSourceArgument(segments[1]);
  return 0;
}
