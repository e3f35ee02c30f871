/*
 * Writes two tables as plain text, one row per function name and one per source file, each under a
 * row of column titles. writeFormattedTextFiles opens the item list, sorts the items, writes and
 * closes it, and then goes on to the file list. Both row writers get the open file and the
 * separator character, and leave opening and closing to their caller.
 */
#include "analyser/reports/text_lists.h"

#include "analyser/reports/report_files.h"

namespace kav {

namespace {

// The leading line feed ends the progress line, which is still unfinished when the second file
// fails to open.
constexpr const char* kOpenFailure = "\nerror opening output file %s: %s";

// Titles and rows must keep the same seven columns in the same order. With ";" a row reads
// main;C:/SRC/MAIN.C;12;340;25;18;4.
void writeItemLines(ReportState& state, platform::OutputFile& out, char separator) {
  ReportContext& context = state.context;
  Console& console = context.console;
  console.ReportPrint(&out, "FUNCTION%cFILE%cLINE%cFBYTES%cFCBYTES%cFLINES%cFUNCTIONS\n", separator, separator,
                      separator, separator, separator, separator);
  for (const ItemRecord* item : state.items) {
    state.pollKeyboard();
    const DefinitionRecord& definition = *item->definition;
    // Placeholders are left out in any case; option a brings in just the functions without a cross
    // reference number.
    if (isPlaceholder(*item) || (definition.crossReference == 0 && !context.options.a)) continue;
    // Every name of a shared definition gets its own line.
    console.ReportPrint(&out, "%s%c%s%s%c%u%c%lu%c%lu%c%u%c%u\n", item->name.c_str(), separator,
                        definition.file->directory.c_str(), definition.file->name.c_str(), separator,
                        static_cast<unsigned>(definition.line), separator,
                        static_cast<unsigned long>(definition.bytes), separator,
                        static_cast<unsigned long>(definition.commentBytes), separator,
                        static_cast<unsigned>(definition.lines), separator, static_cast<unsigned>(definition.callsFrom));
  }
}

void writeFileLines(ReportContext& context, platform::OutputFile& out, char separator) {
  Console& console = context.console;
  console.ReportPrint(&out, "FILE%cLINES%cSIZE%cCOMMENT%cFUNCTIONS%cMULTIPLE\n", separator, separator, separator,
                      separator, separator);
  for (const SourceFileRecord* file : context.sources.records()) {
    // A file that was not read and has no definitions is left out; one that was read stays, even
    // with zero functions.
    if (!file->has(kReadMark) && file->functionCount + file->redefinitionCount == 0) continue;
    console.ReportPrint(&out, "%s%s%c%u%c%lu%c%lu%c%u%c%u\n", file->directory.c_str(), file->name.c_str(), separator,
                        static_cast<unsigned>(file->lines), separator, static_cast<unsigned long>(file->size),
                        separator, static_cast<unsigned long>(file->commentBytes), separator,
                        static_cast<unsigned>(file->functionCount), separator,
                        static_cast<unsigned>(file->redefinitionCount));
  }
}

}  // namespace

void writeFormattedTextFiles(ReportState& state) {
  ReportContext& context = state.context;
  Console& console = context.console;
  const char separator = context.options.textSeparator;

  platform::OutputFile items;
  if (!openReportFile(console, items, kItemListFile, platform::StreamMode::Text, kOpenFailure)) return;
  console.ProgressPrint("writing formatted output: %s", kItemListFile);
  state.sortStandard();
  state.clearMarks();
  writeItemLines(state, items, separator);
  console.CloseReportFile(items);

  platform::OutputFile files;
  // The item list is complete and closed by now, so a failure here costs the file list alone.
  if (!openReportFile(console, files, kFileListFile, platform::StreamMode::Text, kOpenFailure)) return;
  console.ProgressPrint(", %s\n", kFileListFile);
  writeFileLines(context, files, separator);
  console.CloseReportFile(files);
}

}  // namespace kav
