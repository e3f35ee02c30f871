/*
 * Turns the arguments into ExportOptions and composes the help and version texts. For each option
 * readOptions looks up its row, finds the value in the same argument or the next one, and lets the
 * row's apply function store it. Rules that depend on the whole command line, such as whether the
 * format takes graph options, are checked after the last argument. A command line that breaks a
 * rule leaves as a UsageError, so a caller gets either complete options or a message.
 */
#include "exporter/options.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/banners.h"

namespace kavx {

namespace {

// A row needs a long or a short name, since messages fall back on the letter when longName is
// null. apply is a plain function pointer, so the lambdas in the table cannot capture anything.
struct OptionRow {
  const char* longName;   // without "--", or none
  char shortName;         // or 0
  const char* valueName;  // none for an option without value
  bool graphOption;       // only for formats that draw a graph
  const char* help;
  void (*apply)(ExportOptions& options, const std::string& value);
};

// The whole text must be one unsigned number. from_chars skips no blanks and takes no sign here,
// so "-1" fails at once, "3x" fails because the end is not reached, and 4294967296 fails as out of
// range.
std::uint32_t depthOf(const std::string& value) {
  std::uint32_t depth = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), depth);
  if (value.empty() || error != std::errc() || end != value.data() + value.size())
    throw UsageError("--depth takes a number of calls (0, 1, 2, ...), not '" + value + "'");
  return depth;
}

// The layout engines of Graphviz that draw a call graph.
constexpr std::array<const char*, 6> kLayouts = {"dot", "sfdp", "fdp", "neato", "twopi", "circo"};

// The match is exact, case included. The message spells the engines out, so a change to kLayouts
// has to be made there too.
std::string layoutOf(const std::string& value) {
  for (const char* layout : kLayouts)
    if (value == layout) return value;
  throw UsageError("--layout takes dot, sfdp, fdp, neato, twopi or circo, not '" + value + "'");
}

// The help lists the rows in this order. The array size must equal the number of rows: a larger
// one would add rows of null pointers, which the help would then try to print. Options that
// push_back gather their values; for the others the last one given wins.
constexpr std::array<OptionRow, 9> kOptions = {{
    {nullptr, 'f', "BASE", false, "the database named as for kavn -f (default: $KAVNBASE)",
     [](ExportOptions& o, const std::string& value) { o.baseName = value; }},
    {"root", 0, "NAME", true, "only NAME and what it calls (repeatable)",
     [](ExportOptions& o, const std::string& value) { o.selection.roots.push_back(value); }},
    {"callers", 0, "NAME", true, "only NAME and what calls it (repeatable)",
     [](ExportOptions& o, const std::string& value) { o.selection.callers.push_back(value); }},
    {"depth", 0, "N", true, "at most N calls from --root or --callers",
     [](ExportOptions& o, const std::string& value) { o.selection.depth = depthOf(value); }},
    {"exclude", 0, "PATTERN", true, "leave out the names PATTERN matches (repeatable)",
     [](ExportOptions& o, const std::string& value) { o.selection.excludes.push_back(value); }},
    {"no-clusters", 0, nullptr, true, "no cluster per source file",
     [](ExportOptions& o, const std::string&) { o.selection.clusters = false; }},
    {"layout", 0, "ENGINE", true, "the Graphviz layout (default: dot; sfdp above 1000 edges)",
     [](ExportOptions& o, const std::string& value) { o.selection.layout = layoutOf(value); }},
    {"help", 'h', nullptr, false, "show this help and end",
     [](ExportOptions& o, const std::string&) { o.help = true; }},
    {"version", 'V', nullptr, false, "show the version and end",
     [](ExportOptions& o, const std::string&) { o.version = true; }},
}};

std::string shownName(const OptionRow& row) {
  return row.longName ? std::string("--") + row.longName : std::string("-") + row.shortName;
}

// Only for rows with a valueName, which is appended to the message.
UsageError missingValue(const OptionRow& row) {
  return UsageError("option " + shownName(row) + " needs a value: " + shownName(row) + " " + row.valueName);
}

// Names must match in full, without abbreviations. The null test comes first because a std::string
// must not be compared with a null pointer. The reference points into the table, so it stays
// valid.
const OptionRow& longOption(const std::string& name) {
  for (const OptionRow& row : kOptions)
    if (row.longName && name == row.longName) return row;
  throw UsageError("unknown option '--" + name + "'");
}

// The letter must not be 0, which would match the first row that has no short name.
const OptionRow& shortOption(char letter) {
  for (const OptionRow& row : kOptions)
    if (row.shortName == letter) return row;
  throw UsageError(std::string("unknown option '-") + letter + "'");
}

std::string formatList() {
  std::string list;
  const auto formats = exportFormats();
  for (std::size_t i = 0; i < formats.size(); ++i) {
    // The last separator is a word: three formats a, b and c give "a, b or c", two give "a or b".
    if (i > 0) list += i + 1 == formats.size() ? " or " : ", ";
    list += formats[i]->name;
  }
  return list;
}

// The formats that take the graph options: "dot".
std::string graphFormatList() {
  std::string list;
  for (const ExportFormat* format : exportFormats())
    if (format->takesGraphOptions) list += (list.empty() ? "" : ", ") + std::string(format->name);
  return list;
}

}  // namespace

// Errors surface in argument order, and help or version stops the loop: "--help --bogus" returns
// the help, while "--bogus --help" throws. Both also skip the checks after the loop, so they need
// no format.
ExportOptions readOptions(const std::vector<std::string>& arguments) {
  ExportOptions options;
  auto take = [&](const OptionRow& row, const std::string& value) {
    // An empty value counts as a missing one, so "--root=" is refused just like a "--root" at the
    // end of the line.
    if (row.valueName && value.empty()) throw missingValue(row);
    row.apply(options, value);
    if (row.graphOption && options.graphOption.empty()) options.graphOption = shownName(row);
  };
  bool optionsEnd = false;
  for (std::size_t i = 0; i < arguments.size() && !options.help && !options.version; ++i) {
    const std::string& argument = arguments[i];
    // Advances the loop's own index, so the value is not read again as an argument. It is taken
    // whatever it looks like: after "--root", a following "--depth" is the name.
    auto nextValue = [&](const OptionRow& row) {
      if (i + 1 == arguments.size()) throw missingValue(row);
      return arguments[++i];
    };
    // Only the first "--" ends the options; whatever follows is read as a format, even with a
    // leading dash.
    if (!optionsEnd && argument == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && argument.rfind("--", 0) == 0) {
      const std::size_t equals = argument.find('=');
      // In "--depth=3" equals is 7, so substr(2, 5) gives "depth" and the value starts at 8. The
      // first '=' splits, so a value may itself contain one.
      const OptionRow& row = longOption(argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2));
      if (!row.valueName && equals != std::string::npos)
        throw UsageError("option " + shownName(row) + " takes no value");
      take(row, !row.valueName ? std::string() : equals != std::string::npos ? argument.substr(equals + 1) : nextValue(row));
    } else if (!optionsEnd && argument.size() > 1 && argument[0] == '-') {
      const OptionRow& row = shortOption(argument[1]);
      // Letters cannot be bundled: "-hV" is unknown, whereas in "-fBASE" the rest of the argument
      // is the value.
      if (!row.valueName && argument.size() > 2) throw UsageError("unknown option '" + argument + "'");
      take(row, !row.valueName ? std::string() : argument.size() > 2 ? argument.substr(2) : nextValue(row));
    } else if (options.format) {
      throw UsageError("one format at a time: '" + argument + "' is one too many");
    } else {
      options.format = findFormat(argument);
      if (!options.format) throw UsageError("unknown format '" + argument + "' (" + formatList() + ")");
    }
  }
  if (options.help || options.version) return options;
  if (!options.format) throw UsageError("no format given (" + formatList() + ")");
  // This waits for the end because a graph option may stand before the format.
  if (!options.format->takesGraphOptions && !options.graphOption.empty())
    throw UsageError("option " + options.graphOption + " is for " + graphFormatList() + " only, not for " +
                     std::string(options.format->name));
  if (options.selection.depth && options.selection.roots.empty() && options.selection.callers.empty())
    throw UsageError("--depth counts from --root or --callers; give one of them");
  return options;
}

std::string helpText() {
  std::string text = std::string("Usage: ") + platform::kExporterName +
                     " FORMAT [options]\nExports the analysis database that kav writes with -G, to standard output.\n"
                     "\nFormats:\n";
  // The summaries line up behind a name column: "json" gets 9 - 4 = 5 blanks, and a name of eight
  // letters or more still gets one.
  for (const ExportFormat* format : exportFormats())
    text += "  " + std::string(format->name) + std::string(9 - std::min<std::size_t>(format->name.size(), 8), ' ') +
            std::string(format->summary) + "\n";
  const std::string graphFormats = graphFormatList() + ": ";
  std::vector<std::string> shown;
  // The column width is known only after all rows are composed, so the texts are kept and padded
  // in a second loop.
  std::size_t width = 0;
  for (const OptionRow& row : kOptions) {
    // Blanks stand in for a missing letter, so "-h, --help" and "    --root NAME" have their long
    // names in the same column.
    std::string option = row.shortName ? std::string("-") + row.shortName : std::string("  ");
    if (row.longName) option += std::string(row.shortName ? ", --" : "  --") + row.longName;
    if (row.valueName) option += std::string(" ") + row.valueName;
    width = std::max(width, option.size());
    shown.push_back(std::move(option));
  }
  text += "\nOptions:\n";
  // width is at least the size of each text, so the padding is never below two blanks and the
  // unsigned subtraction cannot wrap.
  for (std::size_t i = 0; i < kOptions.size(); ++i)
    text += "  " + shown[i] + std::string(width + 2 - shown[i].size(), ' ') +
            (kOptions[i].graphOption ? graphFormats : std::string()) + kOptions[i].help + "\n";
  text += "\nPATTERN takes the shell's wildcards * ? [...]. Without -f and $KAVNBASE the\n"
          "database is ZOR*.DBF in the current directory, as kav -G writes it.\n"
          "\nExit status: 0 exported; 1 the database is missing or broken; 2 the command line\n"
          "is wrong; 3 the output could not be written.\n";
  return text;
}

std::string versionText() { return std::string(platform::kExporterName) + " " + platform::kVersion + "\n"; }

}  // namespace kavx
