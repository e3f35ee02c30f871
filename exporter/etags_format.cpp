// An Emacs TAGS file: for every source file with definitions a section "\f\n<path>,<size>\n"
// with the host path of the file in its real letter case and the byte size of the lines that
// follow; one line per definition, "<text>\x7f<name>\x01<line>,\n". The text is the start of
// the source line up to the end of the name, which Emacs looks for at the beginning of the
// line; a line that cannot be read leaves it empty, and Emacs goes by the line number alone.

#include <algorithm>

#include "exporter/definition_sites.h"
#include "exporter/source_lines.h"

namespace kavx {

namespace {

// The start of the line up to the end of the name, or the whole line when the name is not in
// it; a tag line cannot carry the bytes 0x7F and 0x01, so the text ends before them.
std::string tagText(const std::string& line, const std::string& name) {
  const std::size_t at = line.find(name);
  std::string text = at == std::string::npos ? line : line.substr(0, at + name.size());
  return text.substr(0, text.find_first_of("\x7f\x01"));
}

void writeEtags(const ExportInput& input, std::string& out) {
  std::vector<DefinitionSite> sites = definitionSites(input);
  // Section by section in file order, each in line order.
  std::stable_sort(sites.begin(), sites.end(), [](const DefinitionSite& a, const DefinitionSite& b) {
    return a.file != b.file ? a.file < b.file : a.line < b.line;
  });
  for (auto first = sites.begin(); first != sites.end();) {
    const auto last = std::find_if(first, sites.end(), [&](const DefinitionSite& site) { return site.file != first->file; });
    const std::string& path = *input.files[first->file - 1].hostPath;
    std::vector<std::int32_t> wanted;
    for (auto site = first; site != last; ++site) wanted.push_back(site->line);
    const std::map<std::int32_t, std::string> lines = readSourceLines(path, wanted);
    std::string section;
    for (auto site = first; site != last; ++site) {
      const std::string& name = input.database.name(site->name).name;
      const auto line = lines.find(site->line);
      section += line == lines.end() ? std::string() : tagText(line->second, name);
      section += '\x7f' + name + '\x01' + std::to_string(site->line) + ",\n";
    }
    out += "\f\n" + path + ',' + std::to_string(section.size()) + '\n' + section;
    first = last;
  }
}

}  // namespace

const ExportFormat kEtagsFormat{"etags", "an Emacs TAGS file (real host paths)", false, writeEtags};

}  // namespace kavx
