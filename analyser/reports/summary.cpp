/*
 * Counts what the analysis found, prints the totals in a box of the plain output file and follows
 * it with lists of multiply defined and undefined functions. writeSummary makes one pass over the
 * items; its counts decide which boxed lines appear and which lists are called. Its undefined
 * count and the undefined list share the visited marks of the report state, so each clears them
 * before its pass. writeAliasLines sets the same marks while it prints the further names of a
 * definition.
 */
#include "analyser/reports/summary.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "analyser/hypertext/renderings.h"


namespace kav {

namespace {

// Text beyond 127 characters is cut, since snprintf keeps to the buffer size and ends the text
// with a nul. The values go through a variable argument list, so each must match its format, such
// as unsigned for %u.
template <typename... Values>
std::string formatted(const char* format, Values... values) {
  char text[128];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// An item is listed under the same test by which writeSummary counts it, so the entries agree with
// the number in the box. Visited marks play no part: two names of one definition each get an entry
// if both have the status.
void writeMultipleDefinitions(ReportState& state) {
  ReportContext& context = state.context;
  platform::OutputFile* out = context.outputs.plain;
  context.boxes.BoxedHeading(out, "MULTIPLE DEFINED FUNCTIONS", kCentred, 1, 2);
  context.console.ProgressPrint("writing multiple defined functions\n");
  for (ItemRecord* item : state.items) {
    state.pollKeyboard();
    const DefinitionRecord& definition = *item->definition;
    if (definition.crossReference == 0 || !item->has(kMultiplyDefinedStatus)) continue;
    context.console.ReportPrint(out, "%s()", item->name.c_str());
    context.console.ReportPrint(out, " (%u) %s", static_cast<unsigned>(definition.crossReference),
                            statusTag(item->status, OutputFlavour::Plain));
    context.console.ReportPrint(out, " <%u * defined>", static_cast<unsigned>(item->definitionsCount));
    context.console.ReportPrint(out, "\n    <%s%s, %u>", definition.file->shownDirectory(), definition.file->name.c_str(),
                            static_cast<unsigned>(definition.line));
    for (const SourceSite& site : item->sites)
      context.console.ReportPrint(out, "\n    <%s%s, %u>", site.file->shownDirectory(), site.file->name.c_str(),
                              static_cast<unsigned>(site.line));
    context.console.ReportPrint(out, "\n\n");
  }
}

void writeUndefinedFunctions(ReportState& state) {
  ReportContext& context = state.context;
  platform::OutputFile* out = context.outputs.plain;
  context.boxes.BoxedHeading(out, "UNDEFINED FUNCTIONS (option -u)", kCentred, 1, 2);
  context.console.ProgressPrint("writing undefined functions (option -u)\n");
  // writeSummary has marked the definitions it counted as undefined; if the marks stayed, the loop
  // would skip just those.
  state.clearMarks();
  for (std::size_t p = 0; p < state.items.size(); ++p) {
    state.pollKeyboard();
    ItemRecord* item = state.items[p];
    const DefinitionRecord& definition = *item->definition;
    if (definition.crossReference == 0 || state.visited(definition) || item->has(kDefinedStatus)) continue;
    context.console.ReportPrint(out, "%s()", item->name.c_str());
    context.console.ReportPrint(out, "  (%u) %s ...first found in <%s%s, %u>\n",
                            static_cast<unsigned>(definition.crossReference),
                            statusTag(item->status, OutputFlavour::Plain), definition.file->shownDirectory(),
                            definition.file->name.c_str(), static_cast<unsigned>(definition.line));
    // Also marks the definition, so its later names fail the visited test above and appear here as
    // aliases instead of as entries of their own.
    writeAliasLines(state, p, 0);
    context.console.ReportPrint(out, "\n");
  }
}

}  // namespace

void writeStatusLegend(Boxes& boxes, platform::OutputFile* out) {
  static const char* const kLegend[] = {
      "EXAMPLE: test()  (9999) <DMEC> <TEST.EL, 10>",
      "- test()       : function name",
      "- (9999)       : function cross reference number",
      "- <DMEC>       : function found as D=definition, M=macro, E=external defined",
      "                 C=function call",
      "- <TEST.EL, 10>: filename, line number",
  };
  boxes.BorderLine(out, Border::Top, 0, 1);
  for (const char* line : kLegend) boxes.BoxedLine(out, line, 3, true);
  boxes.BorderLine(out, Border::Bottom, 0, 2);
}

// Names at a later position than the given one are listed, in the order of the items. With a
// definition's names at positions 3, 9 and 5, a call for position 3 prints those at 5 and 9.
void writeAliasLines(ReportState& state, std::size_t position, int indentation) {
  DefinitionRecord& definition = *state.items[position]->definition;
  if (definition.names.size() > 1 && !state.visited(definition)) {
    std::vector<std::pair<std::size_t, const ItemRecord*>> aliases;
    for (const ItemRecord* name : definition.names) {
      std::size_t at = state.positionOf(name);
      if (at > position) aliases.emplace_back(at, name);
    }
    std::sort(aliases.begin(), aliases.end());
    platform::OutputFile* out = state.context.outputs.plain;
    bool first = true;
    for (const auto& [at, alias] : aliases) {
      // The empty string padded to the indentation gives the leading blanks; both prefixes are
      // equally wide, so the names line up.
      state.context.console.ReportPrint(out, "%*s%s%s()\n", indentation, "", first ? "  alias: " : "         ",
                                    alias->name.c_str());
      first = false;
    }
  }
  state.visited(definition) = 1;
}

void writeSummary(ReportState& state) {
  ReportContext& context = state.context;
  state.clearMarks();
  unsigned definitions = 0;
  for (const SourceFileRecord* file : context.sources.records()) definitions += file->functionCount + file->redefinitionCount;
  // Keeps the low 16 bits: a sum of 65540 goes on as 4.
  definitions = static_cast<std::uint16_t>(definitions);
  unsigned undefined = 0, multiple = 0, places = 0, maximumDepth = 0;
  for (ItemRecord* item : state.items) {
    DefinitionRecord& definition = *item->definition;
    // Counted once per definition: the mark keeps a second name from being counted again.
    if (definition.crossReference != 0 && !state.visited(definition) && !item->has(kDefinedStatus)) {
      ++undefined;
      state.visited(definition) = 1;
    }
    // Counted per item, without the marks. Two functions with 2 and 3 definitions show as 2 (at 5
    // places).
    if (definition.crossReference != 0 && item->has(kMultiplyDefinedStatus)) {
      ++multiple;
      places += item->definitionsCount;
    }
    // A definition with callees must have a callDepth of at least 1, as 0 - 1u would wrap to the
    // largest unsigned value. A deepest callDepth of 5 is reported as 4.
    if (!definition.callees.empty()) maximumDepth = std::max(maximumDepth, definition.callDepth - 1u);
  }
  // Leaves before the lists too, not just before the box.
  if (state.lastCrossReference == 0 || (definitions == 0 && undefined == 0)) return;

  platform::OutputFile* out = context.outputs.plain;
  const unsigned last = state.lastCrossReference;
  context.boxes.BorderLine(out, Border::Top, 0, 1);
  std::string total = "TOTAL NUMBER OF FUNCTIONS REFERENCED : ";
  // The number in brackets appears when the two counts differ: 120 and 95 give " 120 (95)", 120
  // and 120 give " 120".
  total += state.functionLinesWritten != last ? formatted("%4u (%u)", last, unsigned{state.functionLinesWritten})
                                              : formatted("%4u", last);
  context.boxes.BoxedLine(out, total, 15, true);
  context.boxes.BoxedLine(out, formatted("NUMBER OF FUNCTION DEFINITIONS       : %4u", definitions), 15, true);
  if (multiple > 0)
    context.boxes.BoxedLine(out, formatted("NUMBER OF MULTIPLE DEFINED FUNCTIONS : %4u (at %u places)", multiple, places), 15,
                        true);
  if (undefined > 0) context.boxes.BoxedLine(out, formatted("NUMBER OF UNDEFINED FUNCTIONS        : %4u", undefined), 15, true);
  context.boxes.BoxedLine(out,
                      formatted("DIRECTED CALL GRAPH WITH %u NODES AND %lu CONNECTIONS", unsigned{state.graphNodes},
                                static_cast<unsigned long>(state.graphConnections)),
                      15, true);
  if (maximumDepth > 0)
    context.boxes.BoxedLine(out, formatted("MAXIMUM CALL PATH DEPTH              : %4u", maximumDepth), 15, true);
  context.boxes.BorderLine(out, Border::Bottom, 0, 2);

  // Option u governs the undefined list alone; the box shows the number of undefined functions
  // without it.
  if (multiple > 0) writeMultipleDefinitions(state);
  if (undefined > 0 && context.options.u) writeUndefinedFunctions(state);
}

}  // namespace kav
