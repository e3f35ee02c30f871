// The navigator's run: settings, the database opened and checked, one query, every file closed.

#include "navigator/navigator.h"

#include <new>

#include "dbf/database_tables.h"
#include "navigator/output.h"
#include "navigator/queries.h"
#include "navigator/settings.h"
#include "platform/clock.h"
#include "platform/shell.h"

namespace kavn {

namespace {

// exitCode is a reference so that a code set here survives when NavigatorStop leaves the function.
void navigate(const std::vector<std::string>& arguments, const NavigatorServices& services, NavigatorOutput& out,
              int& exitCode) {
  NavigatorSettings settings;
  readEnvironment(settings);
  if (arguments.empty()) {
    writeHelp(out);
    exitCode = kHelpOnly;
    return;
  }
  if (readArguments(settings, arguments, out) == Reading::HelpWritten) {
    exitCode = kHelpOnly;
    return;
  }
  // Any one of these four settings is enough to make a query.
  if (!settings.pattern && !settings.listFiles && !settings.crossReference && !settings.fileContents) {
    out.print("no search pattern specified\n");
    exitCode = kHelpOnly;
    return;
  }
  dbf::NamedTableContext context;
  context.baseName = tableBaseName(settings);
  // The callback refers to out, which the caller owns and which outlives the tables.
  context.message = [&out](const std::string& text) { out.print("%s", text.c_str()); };
  dbf::DatabaseTables tables;
  if (!dbf::openDatabaseTables(tables, context, dbf::OpenMode::OpenAndCheck)) {
    // exitCode keeps the value it came in with, which is kNothingFound in a run by RunNavigator.
    out.print("error opening database\n");
    return;
  }
  QueryRun query{settings, tables, LocationServices{out, services.keyboard, services.fileSystem, services.runCommand},
                 exitCode};
  runQuery(query);
}

}  // namespace

int RunNavigator(const std::vector<std::string>& arguments, const NavigatorServices& services) {
  // File times are taken as stored, as the analyser takes them.
  platform::useGmtTimeZone();
  int exitCode = kNothingFound;
  // Declared outside both try blocks, so the handler for exhausted memory can still write to it.
  NavigatorOutput out;
  try {
    // The inner block turns exhausted memory into a message and goes on to finish. The outer one
    // is needed around it because message and finish can themselves throw NavigatorStop. When
    // navigate throws, its tables are destroyed before a handler runs.
    try {
      navigate(arguments, services, out, exitCode);
    } catch (const std::bad_alloc&) {
      out.message("\n\nfatal error: out of memory\n");
    }
    out.finish();
  } catch (const NavigatorStop&) {
    // The message is out; the tables and files are closed by now.
  }
  return exitCode;
}

// Binds the run to the real console, file system and shell; the other overload takes substitutes
// for them.
int RunNavigator(const std::vector<std::string>& arguments) {
  return RunNavigator(arguments, NavigatorServices{platform::consoleKeyboard(), platform::hostFileSystem(),
                                                   [](const std::string& commandLine) {
                                                     return platform::runCommandLine(commandLine);
                                                   }});
}

}  // namespace kavn
