/*
 * Builds the context for opening the tables. Its callbacks hold the console by reference, so the
 * console must outlive the context.
 */
#include "analyser/database/database_access.h"

namespace kav {

dbf::NamedTableContext databaseTableContext(Console& console, std::string baseName) {
  dbf::NamedTableContext context;
  context.baseName = std::move(baseName);
  context.message = [&console](const std::string& text) { console.ScreenPrint("%s", text.c_str()); };
  context.onWriteFailure = [&console] { console.DiskFullStop(); };
  return context;
}

}  // namespace kav
