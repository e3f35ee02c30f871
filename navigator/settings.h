#pragma once
// The navigator's settings for one run: from the environment variables KAVNEDIT and KAVNBASE,
// then from the options of the command line, up to the pattern.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "navigator/output.h"

namespace kavn {

inline constexpr const char* kDefaultEditorCommand = "b -m\"goto_line %d\" %s";
inline constexpr const char* kDefaultBatchForm = "%s %d";
inline constexpr const char* kDefaultOutputFile = "KAVN.OUT";

struct NavigatorSettings {
  std::string editorCommand = kDefaultEditorCommand;
  std::string batchForm = kDefaultBatchForm;
  std::optional<std::string> baseName;  // none: the default tables of the current directory
  std::string argument;                 // the item of -R or the file of -D: they share it
  std::int32_t recordFilter = 0;        // 0: none
  bool listFiles = false;               // -F
  bool crossReference = false;          // -R
  bool fileContents = false;            // -D
  bool printAll = false;                // -a
  bool printAllWithNumber = false;      // -B
  bool batch = false;                   // -b
  bool edit = false;                    // -e
  std::optional<std::string> pattern;   // the first argument that is no option
};

// KAVNEDIT and KAVNBASE; a variable set to the empty text gives the empty text.
void readEnvironment(NavigatorSettings& settings);

enum class Reading { Go, HelpWritten };

// The options in order up to the pattern; everything after the pattern is ignored. -? and -h
// write the help at once. -o takes the output to a file (once).
Reading readArguments(NavigatorSettings& settings, const std::vector<std::string>& arguments, NavigatorOutput& out);

void writeHelp(NavigatorOutput& out);

// The base name the tables are named by: a directory alone ("\" or "/" at its end) names the
// default tables inside it.
std::string tableBaseName(const NavigatorSettings& settings);

}  // namespace kavn
