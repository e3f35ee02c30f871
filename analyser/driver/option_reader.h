#pragma once
// Reading the options: the environment variable, the arguments, command files and name list files.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analyser/core/console.h"
#include "analyser/core/run_options.h"
#include "platform/file_system.h"
#include "platform/streams.h"

namespace kav {

// Removes leading and trailing blanks; a text of more than 3 characters also gets every run of
// blanks inside it reduced to one. Tabs are not blanks here.
void TrimBlanks(std::string& text);

// Reads a name list or command file with an action that consumes some input per call.
bool ReadNameListFile(Console& console, std::string_view fileName,
                      const std::function<void(platform::InputFile&)>& action, const char* missingMessage,
                      const char* openMessage);

// One line of a name list file (at most 299 characters a piece), or nothing for a skipped line.
std::optional<std::string> ReadListLine(platform::InputFile& file);

// A -G or -g value: a directory gets the default base name appended; upper case.
std::string DatabaseBaseName(std::string_view value);

class OptionReader {
 public:
  // Called for every well-formed -D definition name1=name2.
  using LinkAction = std::function<void(const std::string& name1, const std::string& name2)>;

  OptionReader(RunOptions& options, Console& console, platform::FileSystem& fileSystem, LinkAction linkNames);

  void ReadEnvironmentOptions(std::string_view variable, std::string_view delimiters,
                              const std::function<void(const std::string&)>& action, bool warn);
  // The run driver's environment token action: options and command files, nothing else.
  void ReadEnvironmentToken(const std::string& token);
  // Reads the option and command-file arguments and blanks them; source arguments stay.
  void ReadArguments(std::vector<std::string>& arguments);
  // One option argument, the text after its "-". May end the run (help, illegal option).
  void ReadOptionString(std::string_view text);

 private:
  void readCommandFile(std::string_view name);
  void readCommandToken(platform::InputFile& file);
  bool readNamesInto(std::string_view value, char letter, NameList& list, const char* noValueError);
  void readLinkDefinition(const std::string& definition);
  void readLogOption(std::string_view rest);
  void readWarningLevel(std::string_view rest);
  void readOutputFileName(std::string_view rest);
  [[noreturn]] void helpRequested();

  RunOptions& options_;
  Console& console_;
  platform::FileSystem& fileSystem_;
  LinkAction linkNames_;
};

}  // namespace kav
