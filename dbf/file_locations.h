#pragma once
// Where a file row of the analysis database puts its file, as the programs that read the
// database name it, and the base name that their -f option gives.

#include <string>
#include <string_view>

#include "dbf/dbf_table.h"

namespace dbf {

// The directory text of a file row: PATH alone for the user-defined place, else DRIVE, ":"
// and PATH.
std::string directoryText(std::string_view drive, std::string_view path);
// The same for the current record of the FF table.
std::string directoryText(const DbfTable& files);

// Every "/" becomes "\" and every run of backslashes one backslash.
std::string dosLocation(std::string_view path);

// The base name the tables are named by: a directory alone ("\" or "/" at its end) names the
// default tables ZOR... inside it.
std::string databaseBaseName(std::string_view given);

}  // namespace dbf
