#pragma once
// How the analyser opens the database tables: messages on its console, a failed write is the
// disk-full stop.

#include <string>

#include "analyser/core/console.h"
#include "dbf/database_tables.h"

namespace kav {

dbf::NamedTableContext databaseTableContext(Console& console, std::string baseName);

}  // namespace kav
