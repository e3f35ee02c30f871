/*
 * Looks up the source file behind each file row and pushes one entry per row, even an empty one,
 * because the formats index the result by row - 1.
 */
#include "exporter/host_files.h"

#include "dbf/file_locations.h"
#include "platform/dos_path.h"

namespace kavx {

std::vector<HostFile> findHostFiles(const DatabaseContents& database, platform::FileSystem& fileSystem) {
  std::vector<HostFile> found;
  found.reserve(database.files.size());
  for (const FileRow& file : database.files) {
    HostFile host;
    if (!file.isUserDefinedPlace() && !file.name.empty()) {
      host.dosName = dbf::dosLocation(dbf::directoryText(file.drive, file.path) + file.name);
      auto status = fileSystem.status(host.dosName);
      // The host path stays unset for a missing file or a directory, which usableFile reports
      // later.
      if (status && status->isOrdinaryFile) host.hostPath = platform::hostPath(host.dosName);
    }
    found.push_back(std::move(host));
  }
  return found;
}

}  // namespace kavx
