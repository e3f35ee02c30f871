#include "analyser/reports/tags_file.h"

#include <string>

#include "analyser/reports/report_files.h"
#include "platform/dos_path.h"

namespace kav {

void writeTagsFile(ReportState& state) {
  ReportContext& context = state.context;
  Console& console = context.console;
  const char* name = context.options.tagsFileName.c_str();

  // Bytes: every line ends with a line feed alone.
  platform::OutputFile tags;
  if (!openReportFile(console, tags, name, platform::StreamMode::Bytes, "error opening %s: %s")) return;
  console.ProgressPrint("writing TAGS file %s\n", name);
  state.sortStandard();
  state.clearMarks();
  std::string path;
  for (const ItemRecord* item : state.items) {
    state.pollKeyboard();
    const DefinitionRecord& definition = *item->definition;
    if (definition.file->isUserDefinedPlace() || isPlaceholder(*item) || !item->has(kDefinedStatus)) continue;
    // The whole path, however long: a shortened one would name no file.
    path = platform::lowerAscii(definition.file->directory + definition.file->name);
    console.ReportPrint(&tags, "%s\t%s\t%u\n", item->name.c_str(), path.c_str(), static_cast<unsigned>(definition.line));
  }
  console.CloseReportFile(tags);
}

}  // namespace kav
