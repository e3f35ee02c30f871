#pragma once
// The source files of the database as this machine has them: the DOS name the database gives,
// and the host path of the file in its real letter case, which editors need.

#include <optional>
#include <string>
#include <vector>

#include "exporter/database_contents.h"
#include "platform/file_system.h"

namespace kavx {

struct HostFile {
  std::string dosName;                  // "C:\DIR\MAIN.LSP"; empty for the user-defined place
  std::optional<std::string> hostPath;  // none when no such file is on this machine
};

// One per FF row, in row order.
std::vector<HostFile> findHostFiles(const DatabaseContents& database, platform::FileSystem& fileSystem);

}  // namespace kavx
