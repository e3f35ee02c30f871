// How true the definitions of a run are on real code: of a reference list of definitions (made
// by another tool), how many the run declares in the same file, and how many items of the run
// are named after core syntax, which no program defines.
//   fidelity_bench [--misses FILE] <reference> <folder> <pattern> [option...]
// The reference holds one definition a line: name TAB path relative to the folder TAB line.
// The pattern is a source argument ("+*.lisp"); the options are read as on the command line.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/driver/option_reader.h"
#include "analyser/driver/run.h"
#include "analyser/driver/source_arguments.h"
#include "platform/dos_path.h"

namespace {

struct Reference {
  std::string name;
  std::string file;  // as given
  std::string path;  // upper case, "/" between folders, as the run names files
  std::string line;
};

std::vector<Reference> readReference(const char* file) {
  std::vector<Reference> entries;
  std::ifstream in(file);
  std::string text;
  while (std::getline(in, text)) {
    std::istringstream fields(text);
    Reference entry;
    if (std::getline(fields, entry.name, '\t') && std::getline(fields, entry.path, '\t') &&
        std::getline(fields, entry.line)) {
      if (entry.path.rfind("./", 0) == 0) entry.path.erase(0, 2);
      entry.file = entry.path;
      entry.path = platform::upperAscii(entry.path);
      entries.push_back(entry);
    }
  }
  return entries;
}

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool definedIn(const kav::ItemRecord& item, const std::string& path) {
  const kav::DefinitionRecord& definition = *item.definition;
  if (!definition.has(kav::kDefinedStatus)) return false;
  auto in = [&path](const kav::SourceFileRecord* file) {
    return file != nullptr && endsWith(file->directory + file->name, "/" + path);
  };
  if (in(definition.file)) return true;
  for (const kav::SourceSite& site : item.sites)
    if (in(site.file)) return true;
  return false;
}

// Whether a reference line is commented out, which the other tool does not see: inside a block
// comment "#| ... |#" (nested), or the datum after "#;". Read independently of the analyser, with
// strings, line comments, symbols between bars and character literals passed over.
class CommentedOut {
 public:
  bool at(const std::string& path, unsigned line) {
    auto [entry, added] = files_.try_emplace(path);
    if (added) entry->second = scan(path);
    const Lines& lines = entry->second;
    return line < lines.inComment.size() && lines.inComment[line];
  }

 private:
  struct Lines {
    std::vector<bool> inComment;  // by line number, from 1
  };

  static Lines scan(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Lines lines;
    lines.inComment.assign(2, false);
    unsigned depth = 0;
    bool datumComment = false;  // "#;" seen, the next "(" not yet
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      const char next = i + 1 < text.size() ? text[i + 1] : '\0';
      if (c == '\n') {
        lines.inComment.push_back(depth > 0 || datumComment);
        continue;
      }
      if (depth > 0) {
        if (c == '|' && next == '#') --depth, ++i;
        else if (c == '#' && next == '|') ++depth, ++i;
        continue;
      }
      if (inString) {
        if (c == '\\') ++i;
        else if (c == '"') inString = false;
        continue;
      }
      if (c == ';') {
        while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
      } else if (c == '"') {
        inString = true;
      } else if (c == '|') {
        // A symbol written between bars.
        while (i + 1 < text.size() && text[i + 1] != '|') i += text[i + 1] == '\\' ? 2 : 1;
        ++i;
      } else if (c == '#' && next == '\\') {
        i += 2;
      } else if (c == '#' && next == '|') {
        ++depth, ++i;
      } else if (c == '#' && next == ';') {
        datumComment = true, ++i;
      } else if (c == '(' && datumComment) {
        // The commented datum's first line is the one that counts.
        lines.inComment.back() = true;
        datumComment = false;
      } else if (c != ' ' && c != '\t' && c != '\r') {
        datumComment = false;
      }
    }
    lines.inComment.push_back(depth > 0);
    return lines;
  }

  std::map<std::string, Lines> files_;
};

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  const char* missesFile = nullptr;
  if (argc > 2 && std::string(argv[1]) == "--misses") {
    missesFile = argv[2];
    first = 3;
  }
  if (argc - first < 3) {
    std::fprintf(stderr, "usage: fidelity_bench [--misses FILE] <reference> <folder> <pattern> [option...]\n");
    return 2;
  }
  const std::vector<Reference> reference = readReference(argv[first]);
  std::filesystem::current_path(argv[first + 1]);
  const std::string pattern = argv[first + 2];

  std::freopen("/dev/null", "w", stderr);
  std::FILE* screen = fdopen(dup(fileno(stdout)), "w");
  std::freopen("/dev/null", "w", stdout);  // warnings of the scan
  kav::Run run(platform::consoleKeyboard(), platform::hostFileSystem());
  kav::OptionReader options(run.options, run.console, run.fileSystem, {});
  std::string shownOptions;
  for (int i = first + 3; i < argc; ++i) {
    options.ReadOptionString(argv[i] + (argv[i][0] == '-'));
    shownOptions += std::string(" ") + argv[i];
  }
  kav::SourceArgumentExpander expander(run.console, run.fileSystem, run.options.sourceEcho,
                                       [&run](const std::string& path, kav::SourceNaming, const platform::FileStatus*) {
                                         run.reader.scanSourceFile(path);
                                       });
  expander.ExpandSourceArgument(pattern);
  run.reader.passTwo();

  std::size_t found = 0, commented = 0, foundCommented = 0;
  CommentedOut commentedOut;
  std::FILE* misses = missesFile ? std::fopen(missesFile, "w") : nullptr;
  for (const Reference& entry : reference) {
    const kav::ItemRecord* item = run.items.findItem(entry.name);
    const bool inComment = commentedOut.at(entry.file, static_cast<unsigned>(std::stoul(entry.line)));
    commented += inComment;
    if (item != nullptr && definedIn(*item, entry.path)) {
      ++found;
      foundCommented += inComment;
    } else if (misses != nullptr) {
      std::fprintf(misses, "%s\t%s\t%s%s\n", entry.name.c_str(), entry.file.c_str(), entry.line.c_str(),
                   inComment ? "\tcommented out" : "");
    }
  }
  if (misses != nullptr) std::fclose(misses);
  const std::size_t live = reference.size() - commented;
  auto percent = [](std::size_t part, std::size_t whole) {
    return whole == 0 ? 100.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
  };

  static const char* const kCoreSyntax[] = {"if", "let", "lambda", "cond", "quote", "begin", "set!"};
  std::string coreItems;
  unsigned coreCount = 0;
  for (const char* name : kCoreSyntax)
    if (run.items.findItem(name) != nullptr) {
      ++coreCount;
      coreItems += std::string(" ") + name;
    }
  std::fprintf(screen,
               "  %-18s %5zu of %5zu found (%6.2f%%); not commented out: %5zu of %5zu (%6.2f%%); "
               "%u items named after core syntax%s%s\n",
               shownOptions.empty() ? "without -XMODERN" : shownOptions.c_str() + 1, found, reference.size(),
               percent(found, reference.size()), found - foundCommented, live, percent(found - foundCommented, live),
               coreCount, coreCount ? ":" : "", coreItems.c_str());
  return 0;
}
