// The exporter's command line and its help.

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "exporter/options.h"

namespace kavx {
namespace {

using Arguments = std::vector<std::string>;

// Feeds argument lists to readOptions() and checks either the ExportOptions it returns or the
// exact text of the UsageError it throws. Words are read in order, so an early error or a help
// request decides before later words count, and rules that join several options are applied once
// the reading is done. The help text is tested against the same reader and against the format
// registry, so that neither can change alone.
struct Refusal {
  Arguments arguments;
  const char* message;
};

TEST(Options, RefuseWhatCannotBeRead) {
  // After "--" a word is no longer an option, so "--root" there counts as a second format.
  // "--no-clusters etags" can be refused only when the format is known, which is after the option
  // was read. 99999999999 is all digits but exceeds 4294967295, the most that 32 bits hold.
  const Refusal cases[] = {
      {{}, "no format given (dot, json, ctags or etags)"},
      {{"--no-clusters"}, "no format given (dot, json, ctags or etags)"},
      {{"svg"}, "unknown format 'svg' (dot, json, ctags or etags)"},
      {{"DOT"}, "unknown format 'DOT' (dot, json, ctags or etags)"},
      {{"dot", "json"}, "one format at a time: 'json' is one too many"},
      {{"dot", "--", "--root"}, "one format at a time: '--root' is one too many"},
      {{"dot", "--bogus"}, "unknown option '--bogus'"},
      {{"dot", "--roots=a"}, "unknown option '--roots'"},
      {{"dot", "-x"}, "unknown option '-x'"},
      {{"dot", "-hx"}, "unknown option '-hx'"},
      {{"dot", "--root"}, "option --root needs a value: --root NAME"},
      {{"dot", "--root="}, "option --root needs a value: --root NAME"},
      {{"dot", "-f"}, "option -f needs a value: -f BASE"},
      {{"dot", "-f", ""}, "option -f needs a value: -f BASE"},
      {{"dot", "--no-clusters=yes"}, "option --no-clusters takes no value"},
      {{"dot", "--root", "a", "--depth", "x"}, "--depth takes a number of calls (0, 1, 2, ...), not 'x'"},
      {{"dot", "--root", "a", "--depth=-1"}, "--depth takes a number of calls (0, 1, 2, ...), not '-1'"},
      {{"dot", "--root", "a", "--depth", "2x"}, "--depth takes a number of calls (0, 1, 2, ...), not '2x'"},
      {{"dot", "--root", "a", "--depth", "99999999999"},
       "--depth takes a number of calls (0, 1, 2, ...), not '99999999999'"},
      {{"dot", "--depth", "3"}, "--depth counts from --root or --callers; give one of them"},
      {{"ctags", "--exclude", "a*", "--root", "b"}, "option --exclude is for dot only, not for ctags"},
      {{"--no-clusters", "etags"}, "option --no-clusters is for dot only, not for etags"},
      // read in order: the error comes before the help
      {{"dot", "--bogus", "--help"}, "unknown option '--bogus'"},
      {{"dot", "--layout", "osage"}, "--layout takes dot, sfdp, fdp, neato, twopi or circo, not 'osage'"},
      {{"json", "--layout=dot"}, "option --layout is for dot only, not for json"},
  };
  for (const Refusal& c : cases) {
    // The cases have no label, so the arguments themselves name the one that failed.
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    try {
      readOptions(c.arguments);
      // ADD_FAILURE, unlike FAIL, does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const UsageError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(Options, TakeValuesJoinedSeparateOrAfterAnEqualsSign) {
  // The format may come last, after its options. A repeated --root or --exclude adds to the list
  // in the order given, and "-fdb/P" carries its value without a space.
  const ExportOptions options = readOptions({"--root=a", "--root", "b", "--callers", "c", "--depth=2", "--exclude",
                                             "x*", "--exclude=-y", "--no-clusters", "-fdb/P", "dot"});
  // Formats are compared by address: the reader points to the one shared object and makes no copy.
  EXPECT_EQ(options.format, &kDotFormat);
  EXPECT_EQ(options.selection.roots, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(options.selection.callers, std::vector<std::string>{"c"});
  EXPECT_EQ(options.selection.depth, 2u);
  EXPECT_EQ(options.selection.excludes, (std::vector<std::string>{"x*", "-y"}));
  EXPECT_FALSE(options.selection.clusters);
  EXPECT_EQ(options.baseName, "db/P");
  EXPECT_EQ(readOptions({"json", "-f", "-odd/"}).baseName, "-odd/");  // a value may start with "-"
  // Without -f the base name is unset, not empty; a layout that was not given is an empty string
  // instead.
  EXPECT_EQ(readOptions({"json"}).baseName, std::nullopt);
  EXPECT_EQ(readOptions({"--", "json"}).format, &kJsonFormat);
  EXPECT_TRUE(readOptions({"dot"}).selection.clusters);
  EXPECT_EQ(readOptions({"dot"}).selection.layout, "");
  EXPECT_EQ(readOptions({"dot", "--layout", "neato"}).selection.layout, "neato");
}

TEST(Options, HelpAndVersionEndTheReadingAtOnce) {
  // "--bogus" would be refused if it were read, so this passes only when reading stops at the help
  // option.
  EXPECT_TRUE(readOptions({"--help", "--bogus"}).help);
  EXPECT_TRUE(readOptions({"-V", "svg"}).version);
  EXPECT_TRUE(readOptions({"json", "--root", "x", "-h"}).help);  // before the options are judged together
  EXPECT_THROW(readOptions({"svg", "-h"}), UsageError);          // in order: the format is refused first
}

TEST(Options, ReadEveryFormatOfTheRegistryAndTheHelpShowsEachOfThem) {
  const std::string help = helpText();
  // Also keeps the loop below from passing over an empty registry. A new format has to change this
  // number.
  ASSERT_EQ(exportFormats().size(), 4u);
  for (const ExportFormat* format : exportFormats()) {
    SCOPED_TRACE(format->name);
    EXPECT_EQ(readOptions({std::string(format->name)}).format, format);
    // The line start and the space after the name make this a match of the whole entry and not of
    // a word inside the text.
    EXPECT_NE(help.find("\n  " + std::string(format->name) + " "), std::string::npos);
    EXPECT_NE(help.find(std::string(format->summary) + "\n"), std::string::npos);
    EXPECT_EQ(findFormat(format->name), format);
  }
  // "tags" is the tail of both ctags and etags; only a whole name may be found.
  EXPECT_EQ(findFormat("tags"), nullptr);
}

// Every option the help shows is one the reader takes, in the form the help shows it.
TEST(Options, EveryOptionOfTheHelpIsRead) {
  const std::string help = helpText();
  // 10 is the length of the heading with its two line ends, so the first line read is the first
  // option. Change both together.
  std::istringstream lines(help.substr(help.find("\nOptions:\n") + 10));
  std::size_t shown = 0;
  // The list of options ends at the first empty line.
  for (std::string line; std::getline(lines, line) && !line.empty();) {
    SCOPED_TRACE(line);
    std::istringstream words(line);
    // --depth is refused without a root, so every line is tried with one.
    std::vector<std::string> arguments = {"dot", "--root", "f"};
    // Option and value words start with "-" or a capital; the first word that does neither begins
    // the description. A description starting with a capital would be taken for a value.
    for (std::string word; words >> word && (word[0] == '-' || std::isupper(static_cast<unsigned char>(word[0])));) {
      if (word.back() == ',') continue;  // "-h," before its long form
      arguments.push_back(word[0] == '-' ? word : word == "N" ? "1" : word == "ENGINE" ? "sfdp" : "x");
    }
    // Three arguments are there from the start; a line that adds none would test nothing.
    ASSERT_GT(arguments.size(), 3u);
    EXPECT_NO_THROW(readOptions(arguments));
    ++shown;
  }
  // Shows that the loop really met the option lines. An option added to the help raises the count.
  EXPECT_EQ(shown, 9u);
}

// The ctags header expected in export_run_test.cpp holds the same number, so the two change
// together.
TEST(Options, TheVersionIsTheOneOfBothPrograms) { EXPECT_EQ(versionText(), "kavx 1.35\n"); }

}  // namespace
}  // namespace kavx
