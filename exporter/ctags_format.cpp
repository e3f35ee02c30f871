// A vi/Vim tags file: one line per definition, "name<TAB>path<TAB>line;"<TAB>kind", with the
// host path of the file in its real letter case and the line number as the address. The lines
// are sorted by their bytes, the pseudo tags among them, so that Vim and readtags can search
// the file by halves, as its !_TAG_FILE_SORTED line tells them.

#include <algorithm>

#include "exporter/definition_sites.h"
#include "platform/banners.h"

namespace kavx {

namespace {

void writeCtags(const ExportInput& input, std::string& out) {
  std::vector<std::string> lines = {
      "!_TAG_FILE_FORMAT\t2\t/extended format; --format=1 will not append ;\" to lines/\n",
      "!_TAG_FILE_SORTED\t1\t/0=unsorted, 1=sorted, 2=foldcase/\n",
      std::string("!_TAG_PROGRAM_NAME\t") + platform::kExporterName + "\t//\n",
      std::string("!_TAG_PROGRAM_VERSION\t") + platform::kVersion + "\t//\n",
  };
  for (const DefinitionSite& site : definitionSites(input))
    lines.push_back(input.database.name(site.name).name + '\t' + *input.files[site.file - 1].hostPath + '\t' +
                    std::to_string(site.line) + ";\"\t" + (site.macro ? 'm' : 'f') + '\n');
  // Strings compare their bytes as unsigned values, as Vim and readtags compare tag names.
  std::sort(lines.begin(), lines.end());
  for (const std::string& line : lines) out += line;
}

}  // namespace

const ExportFormat kCtagsFormat{"ctags", "a vi/Vim tags file (sorted, real host paths)", false, writeCtags};

}  // namespace kavx
