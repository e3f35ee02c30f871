#pragma once
// The navigator's queries over the four tables: exactly one runs, chosen in the order -F, -R,
// -D, else the pattern query.

#include "dbf/database_tables.h"
#include "navigator/locations.h"
#include "navigator/settings.h"

namespace kavn {

enum ExitCode : int { kHelpOnly = 0, kNothingFound = 100, kFound = 101, kFileChanged = 102 };

struct QueryRun {
  const NavigatorSettings& settings;
  dbf::DatabaseTables& tables;
  LocationServices services;
  int& exitCode;  // kept when a write failure ends the run

  void found() {
    if (exitCode == kNothingFound) exitCode = kFound;
  }
};

void listFiles(QueryRun& query);
void crossReferenceList(QueryRun& query);
void fileContentsList(QueryRun& query);
void patternQuery(QueryRun& query);

// The query the settings choose.
void runQuery(QueryRun& query);

}  // namespace kavn
