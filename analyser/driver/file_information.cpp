/*
 * Prints two report sections: the echoed command line, and a table of the source files that were
 * read. The table is made in one walk over the registry, in the order it has at that moment, which
 * prints a line for each file and adds up the totals. The closing lines are built from those sums,
 * with the number of multiply defined items taken from the item tables.
 */
#include "analyser/driver/file_information.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace kav {

void WriteCommandLineSection(Run& run) {
  platform::OutputFile* out = run.outputs.outputFile();
  run.boxes.BoxedHeading(out, "COMMAND LINE (option -cmdline)", kCentred, 1, 2);
  for (const std::string& option : run.options.optionEcho.entries()) run.console.ReportPrint(out, "-%s\n", option.c_str());
  for (const std::string& source : run.options.sourceEcho.entries()) run.console.ReportPrint(out, "%s\n", source.c_str());
  run.console.ReportPrint(out, "\n");
}

namespace {

// Files known to the registry but not read are left out, as is the user-defined place; the totals
// cover the same files.
bool listed(const SourceFileRecord& record) { return record.has(kReadMark) && !record.isUserDefinedPlace(); }

}  // namespace

void WriteFileInformation(Run& run, const char* kindWord, bool showRatio) {
  platform::OutputFile* out = run.outputs.outputFile();
  Console& console = run.console;
  const auto& records = run.sources.records();

  // The name column is 12 wide or as wide as the longest name among the records marked as read.
  int width = 12;
  for (const SourceFileRecord* record : records)
    if (record->has(kReadMark)) width = std::max(width, static_cast<int>(record->name.size()));
  char columnFormat[64], recordFormat[64];
  // The formats are themselves made by formatting: "%%" leaves a single "%", and the width goes in
  // twice, to pad and to limit. A width of 12 gives "%-12.12s". The lu fields that remain are why
  // the figures are cast to unsigned long later.
  std::snprintf(columnFormat, sizeof columnFormat, "\n%%-%d.%ds     SIZE         LINES", width, width);
  std::snprintf(recordFormat, sizeof recordFormat, "\n%%-%d.%ds:%%8lu bytes,%%7lu lines,%%4u", width, width);

  SectionHeading heading(run.boxes, console, out, "FILE INFORMATION", 1, "writing file information\n",
                         SectionHeading::ConsoleLine::Screen);
  std::uint32_t sizes = 0, comments = 0, lines = 0;
  std::uint16_t definitions = 0, extraDefinitions = 0, files = 0, filesWithDefinitions = 0;
  for (const SourceFileRecord* record : records) {
    if (!listed(*record)) continue;
    // The heading is asked for only once a file to list is at hand; with none, the function
    // returns after the loop without reaching this call.
    if (heading.write()) console.ReportPrint(out, columnFormat, "FILE");
    console.ReportPrint(out, recordFormat, record->name.c_str(), static_cast<unsigned long>(record->size),
                        static_cast<unsigned long>(record->lines), static_cast<unsigned>(record->functionCount));
    if (record->redefinitionCount != 0) console.ReportPrint(out, " (+%u)", static_cast<unsigned>(record->redefinitionCount));
    console.ReportPrint(out, " %s", kindWord);
    console.ReportPrint(out, " <%s>", record->directory.c_str());
    if (showRatio) {
      // An empty file is divided by 1 instead of 0 and, without comment bytes, shows the ratio
      // 1.000. A file of 1000 bytes with 250 of comment shows (750, 0.750).
      double size = record->size == 0 ? 1.0 : static_cast<double>(record->size);
      console.ReportPrint(out, " (%lu, %5.3lf)", static_cast<unsigned long>(record->size - record->commentBytes),
                          1.0 - static_cast<double>(record->commentBytes) / size);
    }
    ++files;
    if (record->functionCount != 0) ++filesWithDefinitions;
    sizes += record->size;
    comments += record->commentBytes;
    lines += record->lines;
    // The definition counts are kept to 16 bits, so a sum of 65537 would show as 1.
    definitions = static_cast<std::uint16_t>(definitions + record->functionCount);
    extraDefinitions = static_cast<std::uint16_t>(extraDefinitions + record->redefinitionCount);
  }
  if (files == 0) return;

  // The record format begins with a line break and has none at its end. This one ends the last
  // file's line, and the format's own then leaves a blank line before the total.
  console.ReportPrint(out, "\n");
  console.ReportPrint(out, recordFormat, "TOTAL", static_cast<unsigned long>(sizes), static_cast<unsigned long>(lines),
                      static_cast<unsigned>(definitions));
  if (extraDefinitions != 0) console.ReportPrint(out, " (+%u)", static_cast<unsigned>(extraDefinitions));
  console.ReportPrint(out, " %s in %u of %u files\n\n", kindWord, static_cast<unsigned>(filesWithDefinitions),
                      static_cast<unsigned>(files));
  console.ReportPrint(out, "source files: %u, %lu bytes, %lu lines\n", static_cast<unsigned>(files),
                      static_cast<unsigned long>(sizes), static_cast<unsigned long>(lines));
  console.ReportPrint(out, "total number of %s defined: %u", kindWord,
                      static_cast<unsigned>(static_cast<std::uint16_t>(definitions + extraDefinitions)));
  if (extraDefinitions != 0)
    console.ReportPrint(out, " (%u+%u)", static_cast<unsigned>(definitions), static_cast<unsigned>(extraDefinitions));
  console.ReportPrint(out, "\n");
  if (extraDefinitions != 0) {
    // Each such item has one first place besides its extra ones. With 3 items and 5 extra
    // definitions the line speaks of 8 (3+5) places.
    unsigned multiple = run.items.multiplyDefinedItems();
    console.ReportPrint(out, "with %u multiple definitions of %u %s at %u (%u+%u) places\n",
                        static_cast<unsigned>(extraDefinitions), multiple, kindWord,
                        static_cast<unsigned>(extraDefinitions) + multiple, multiple,
                        static_cast<unsigned>(extraDefinitions));
  }
  if (showRatio) {
    // The average is taken over all bytes and not over the files' ratios. A file of 100 bytes with
    // 50 of comment and one of 900 with none give 0.950, where the mean of their ratios would be
    // 0.750.
    double size = sizes == 0 ? 1.0 : static_cast<double>(sizes);
    console.ReportPrint(out, "program code: %lu bytes, program comment: %lu bytes\n",
                        static_cast<unsigned long>(sizes - comments), static_cast<unsigned long>(comments));
    console.ReportPrint(out, "total average program code/filesize ratio %5.3lf\n",
                        1.0 - static_cast<double>(comments) / size);
    console.ReportPrint(out, "see exact file values above: ... (code bytes, code/filesize ratio)\n");
  }
  console.ReportPrint(out, "\n");
}

}  // namespace kav
