/*
 * Answers one query by walking database tables that refer to each other by row number: a name row
 * gives its definition row, and that gives its file row. runQuery picks the query. Each loop keeps
 * its place in the current record of the table it scans, so its inner steps may move only the
 * other tables. Results go to the output in query.services, and the exit code leaves kNothingFound
 * once something is found. A definition or file row that cannot be read ends the query early and
 * leaves what was already printed.
 */
#include "navigator/queries.h"

#include <string>

#include "dbf/file_locations.h"
#include "dbf/file_time_stamp.h"
#include "navigator/pattern.h"
#include "navigator/record_search.h"
#include "platform/dos_path.h"

namespace kavn {

namespace {

using dbf::directoryText;
using dbf::dosLocation;
using dbf::fieldNumber;
using dbf::fieldText;
using dbf::kCalledStatus;
using dbf::kDefinedStatus;
using dbf::kPlaceholderName;
using dbf::kUserDefinedPath;

// The full name of the current file record, as every location shows it.
std::string fullName(const dbf::DbfTable& files) { return dosLocation(directoryText(files) + fieldText(files, "FNAME")); }

// A row number that a field gives; a negative one names no row.
std::uint32_t rowOf(const dbf::DbfTable& table, const char* field) {
  // The cast wraps a negative number to a very high row, -1 to 4294967295, not to a low one that
  // might exist.
  return static_cast<std::uint32_t>(fieldNumber(table, field));
}

// Edited and Next both let patternQuery go on to its next step; only Quit ends the query at once.
enum class Dialogue { Edited, Next, Quit };

// Asks up to two questions about one location: whether to edit it, and, if the file no longer fits
// the stored time and size, whether to go on regardless. Any answer but Y or Q counts as no.
Dialogue editDialogue(QueryRun& query, const std::string& name, const std::string& file, std::int32_t line,
                      std::uint32_t storedTime, std::uint32_t storedSize) {
  const LocationServices& services = query.services;
  services.out.print("'%s' found - edit? (Y[es] N[o] Q[uit]) ", name.c_str());
  char answer = ask(services);
  if (answer != 'Y') return answer == 'Q' ? Dialogue::Quit : Dialogue::Next;
  if (!services.fileSystem.status(file)) {
    services.out.print("error, file '%s' not found\n", file.c_str());
  } else if (dbf::fileChanged(services.fileSystem, file, "", storedTime, storedSize)) {
    services.out.print("file '%s' has changed, database may be not up-to-date - continue? (Y[es] N[o] Q[uit]) ",
                       file.c_str());
    answer = ask(services);
    if (answer != 'Y') return answer == 'Q' ? Dialogue::Quit : Dialogue::Next;
  }
  formatLocation(services, query.settings.editorCommand, file, line, true);
  return Dialogue::Edited;
}

}  // namespace

void listFiles(QueryRun& query) {
  dbf::DbfTable& files = query.tables[dbf::kFileTable];
  // Rows count from 1, and the first failed read is what ends the loop.
  for (std::uint32_t row = 1; dbf::readRecord(files, row); ++row) {
    const std::string directory = directoryText(files);
    // The skip comes before found(), so a table with nothing but such entries leaves the exit code
    // at kNothingFound.
    if (directory == kUserDefinedPath) continue;
    query.services.out.print("%s%s\n", dosLocation(directory).c_str(), dosLocation(fieldText(files, "FNAME")).c_str());
    query.found();
  }
}

void crossReferenceList(QueryRun& query) {
  dbf::DbfTable& names = query.tables[dbf::kNameTable];
  dbf::DbfTable& definitions = query.tables[dbf::kDefinitionTable];
  dbf::DbfTable& elements = query.tables[dbf::kElementTable];
  dbf::DbfTable& files = query.tables[dbf::kFileTable];
  if (!findFirst(names, "NAME", query.settings.argument, MatchMode::Exact)) return;
  // The item and every other name bound to its definition.
  const std::int32_t definition = fieldNumber(names, "ID_D");
  // The place in this loop is the current record of the names table. The body moves only elements,
  // definitions and files; a read of another name row inside it would make findNext resume from
  // the wrong place.
  for (bool name = findFirst(names, "ID_D", definition); name; name = findNext(names, "ID_D", definition)) {
    const auto nameRow = static_cast<std::int32_t>(names.currentRecordNumber);
    for (bool call = findFirst(elements, "ID_S", nameRow); call; call = findNext(elements, "ID_S", nameRow)) {
      if (fieldText(elements, "TYPE") != "E") continue;
      // ID_S of the element is the name row searched for, while its ID_D leads to the definition
      // whose source file is printed. The line printed is the element's own, not that of the
      // definition.
      if (!dbf::readRecord(definitions, rowOf(elements, "ID_D"))) return;
      if (!dbf::readRecord(files, rowOf(definitions, "ID_SRC"))) return;
      const std::string directory = directoryText(files);
      if (directory == kUserDefinedPath) continue;
      query.services.out.print("%s%s\t%u\n", dosLocation(directory).c_str(), dosLocation(fieldText(files, "FNAME")).c_str(),
                               static_cast<unsigned>(fieldNumber(elements, "LINE")));
      query.found();
    }
  }
}

void fileContentsList(QueryRun& query) {
  dbf::DbfTable& names = query.tables[dbf::kNameTable];
  dbf::DbfTable& definitions = query.tables[dbf::kDefinitionTable];
  dbf::DbfTable& files = query.tables[dbf::kFileTable];
  // Typed with "/" or "\", in any case.
  const std::string wanted = dosLocation(query.settings.argument);
  std::int32_t fileRow = 0;
  // The search stops at the first file that matches, because fileRow is then no longer 0; rows
  // start at 1, so 0 can stand for "none yet".
  for (std::uint32_t row = 1; fileRow == 0 && dbf::readRecord(files, row); ++row)
    if (platform::equalIgnoringCase(fullName(files), wanted)) fileRow = static_cast<std::int32_t>(row);
  if (fileRow == 0) return;
  for (bool found = findFirst(definitions, "ID_SRC", fileRow); found; found = findNext(definitions, "ID_SRC", fileRow)) {
    const auto definitionRow = static_cast<std::int32_t>(definitions.currentRecordNumber);
    // Taken once per definition, so several names bound to the same definition are listed with the
    // same line.
    const auto line = static_cast<unsigned>(fieldNumber(definitions, "LINE"));
    for (bool name = findFirst(names, "ID_D", definitionRow); name; name = findNext(names, "ID_D", definitionRow)) {
      const std::string text = fieldText(names, "NAME");
      // Both tests apply to the name, not to the definition: one definition can have some names
      // listed and others left out.
      if (text == kPlaceholderName || (fieldNumber(names, "STATUS") & kDefinedStatus) == 0) continue;
      query.services.out.print("%s\t%u\n", text.c_str(), line);
      query.found();
    }
  }
}

// Finds each name that fits the pattern, then lists it, prints its location or offers it to the
// editor. A "continue" in this do-while jumps to the findNext at the bottom, so a skipped name
// still moves the search on.
void patternQuery(QueryRun& query) {
  const NavigatorSettings& settings = query.settings;
  dbf::DbfTable& names = query.tables[dbf::kNameTable];
  dbf::DbfTable& definitions = query.tables[dbf::kDefinitionTable];
  dbf::DbfTable& files = query.tables[dbf::kFileTable];
  NavigatorOutput& out = query.services.out;
  const Pattern pattern = normalisePattern(settings.pattern.value_or(""));
  if (!findFirst(names, "NAME", pattern.text, pattern.mode)) {
    if (!settings.batch) out.print("'%s' not found", pattern.text.c_str());
    return;
  }
  // Set as soon as a name matches, before the filters below, so the exit code can be kFound even
  // when nothing is printed.
  query.found();
  do {
    const std::string name = fieldText(names, "NAME");
    if (name == kPlaceholderName) continue;
    const std::int32_t definition = fieldNumber(names, "ID_D");
    const std::int32_t status = fieldNumber(names, "STATUS");
    // These listings need the names table alone and go round before the exact-match return below,
    // so an exact pattern lists all names that equal it. With both options set, the plain form is
    // used.
    if (settings.printAll || settings.printAllWithNumber) {
      if ((status & (kDefinedStatus | kCalledStatus)) == 0) continue;
      if (settings.printAll)
        out.print("%s\n", name.c_str());
      else
        out.print("%s\t%u\n", name.c_str(), static_cast<unsigned>(definition));
      continue;
    }
    // With -b, -r12 and an exact pattern, names bound to other definitions are passed over until
    // one with definition 12 comes up; the exact-match return is not reached before that.
    if (settings.batch && settings.recordFilter != 0 && definition != settings.recordFilter) continue;
    if (!dbf::readRecord(definitions, static_cast<std::uint32_t>(definition))) return;
    const std::int32_t line = fieldNumber(definitions, "LINE");
    if (!dbf::readRecord(files, rowOf(definitions, "ID_SRC"))) return;
    if (fieldText(files, "FNAME").empty()) continue;
    const auto storedTime = static_cast<std::uint32_t>(fieldNumber(files, "FTIME"));
    const auto storedSize = static_cast<std::uint32_t>(fieldNumber(files, "SIZE"));
    const std::string file = fullName(files);
    if (settings.batch) {
      formatLocation(query.services, settings.batchForm, file, line, false);
      // The location is printed either way; the change shows only in the exit code. Once it is
      // kFileChanged, later unchanged files do not set it back.
      if (dbf::fileChanged(query.services.fileSystem, file, "", storedTime, storedSize)) query.exitCode = kFileChanged;
    } else if (settings.edit) {
      if (editDialogue(query, name, file, line, storedTime, storedSize) == Dialogue::Quit) return;
    } else {
      out.print("%s(): %s(%u)\n", name.c_str(), file.c_str(), static_cast<unsigned>(line));
    }
    // An exact pattern stops at the first location handled, whereas a start string or substring
    // goes on to the next name.
    if (pattern.mode == MatchMode::Exact) return;
  } while (findNext(names, "NAME", pattern.text, pattern.mode));
}

// When several query options are set, the first in this order wins and the others are ignored.
void runQuery(QueryRun& query) {
  const NavigatorSettings& settings = query.settings;
  if (settings.listFiles)
    listFiles(query);
  else if (settings.crossReference)
    crossReferenceList(query);
  else if (settings.fileContents)
    fileContentsList(query);
  else
    patternQuery(query);
}

}  // namespace kavn
