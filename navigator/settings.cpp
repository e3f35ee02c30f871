/*
 * Fills the navigator's settings from the environment and the command line, and writes the help
 * text. readEnvironment has to run before readArguments, since each simply overwrites what is
 * there and the options are meant to win. Options are a single letter with the value attached, and
 * reading stops at the pattern or at a request for help.
 */
#include "navigator/settings.h"

#include <limits>

#include "dbf/file_locations.h"
#include "platform/banners.h"
#include "platform/environment.h"

namespace kavn {

namespace {

// The decimal number at the start of the text, as the C library reads it: blanks, a sign and
// digits; anything else ends it, nothing readable is 0. Far too large a number keeps to 32 bits.
std::int32_t leadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // The sign is stepped over in the same expression that tests it, so only one is accepted: "--5"
  // gives 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // In 64 bits the largest kept value times 10 plus a digit still fits, so the limit can be
  // applied after each digit. "99999999999" ends as 2147483647, and "-12x" as -12.
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), std::numeric_limits<std::int32_t>::max());
  return static_cast<std::int32_t>(negative ? -value : value);
}

// -R"name": a quote right after the letter and a quote that ends the text are dropped.
std::string unquotedItem(std::string_view value) {
  if (!value.empty() && value.front() == '"') value.remove_prefix(1);
  // Emptiness is tested again because a lone quote has already been removed by the line above.
  if (!value.empty() && value.back() == '"') value.remove_suffix(1);
  return std::string(value);
}

// One option, the text after its "-"; false when it asks for the help.
bool readOption(NavigatorSettings& settings, std::string_view option, NavigatorOutput& out, bool& outputChosen) {
  // A lone "-" is ignored; the test also keeps option[0] and substr(1) within the text.
  if (option.empty()) return true;
  const std::string_view value = option.substr(1);
  switch (option[0]) {
    case '?':
    case 'h':
      return false;
    case 'E':
      // A bare -E keeps the command already set, be it the default or the one from KAVNEDIT. The
      // letters b, f and r treat a missing value the same way.
      if (!value.empty()) settings.editorCommand = std::string(value);
      break;
    case 'F':
      settings.listFiles = true;
      break;
    case 'a':
      settings.printAll = true;
      break;
    case 'B':
      settings.printAllWithNumber = true;
      break;
    case 'b':
      settings.batch = true;
      if (!value.empty()) settings.batchForm = std::string(value);
      break;
    case 'e':
      settings.edit = true;
      break;
    case 'f':
      if (!value.empty()) settings.baseName = std::string(value);
      break;
    case 'r':
      // A value that reads as 0, such as -r0 or -rabc, means no filter.
      if (!value.empty()) settings.recordFilter = leadingNumber(value);
      break;
    case 'R':
      settings.crossReference = true;
      // The item is stored even when empty, and -D writes to the same field, so the last of the
      // two options given decides the text.
      settings.argument = unquotedItem(value);
      break;
    case 'D':
      settings.fileContents = true;
      settings.argument = std::string(value);
      break;
    case 'o': {
      // The first file that opens stays the output, and later -o options are ignored. After a
      // failed open the flag is still false, so another -o may try again.
      if (outputChosen) break;
      const std::string name = value.empty() ? std::string(kDefaultOutputFile) : std::string(value);
      if (out.openFile(name))
        outputChosen = true;
      else
        out.screen("error - cannot open file '%s'\n", name.c_str());
      break;
    }
    default:
      break;  // other letters mean nothing here
  }
  return true;
}

}  // namespace

void readEnvironment(NavigatorSettings& settings) {
  if (auto editor = platform::environmentVariable("KAVNEDIT")) settings.editorCommand = *editor;
  if (auto base = platform::environmentVariable("KAVNBASE")) settings.baseName = *base;
}

// The list must not include the program's own name, because the first argument without a "-" is
// taken as the pattern and ends the reading. In "-a foo -b" the -b has no effect.
Reading readArguments(NavigatorSettings& settings, const std::vector<std::string>& arguments, NavigatorOutput& out) {
  bool outputChosen = false;
  for (const std::string& argument : arguments) {
    // Skipping empty arguments also makes argument[0] valid below.
    if (argument.empty()) continue;
    if (argument[0] != '-') {
      settings.pattern = argument;
      break;
    }
    if (!readOption(settings, std::string_view(argument).substr(1), out, outputChosen)) {
      writeHelp(out);
      return Reading::HelpWritten;
    }
  }
  return Reading::Go;
}

void writeHelp(NavigatorOutput& out) {
  out.print("\n%s\n\n", platform::kNavigatorBanner);
  out.print("Syntax: %s [options] pattern\n", platform::kNavigatorName);
  out.print("-Eedit    editor invocation command 'edit'\n");
  out.print("-F        display all source filenames\n");
  // The word is passed in and the format adds the "s", which prints "functions".
  out.print("-a        print all %ss\n", "function");
  out.print("-B        print all %ss and their record #\n", "function");
  out.print("-b[form]  batch mode, display location: 'file line' (or user defined 'form')\n");
  out.print("-e        start editor and go to item (if found)\n");
  out.print("-fname    assume database 'name'\n");
  out.print("-r#       print location for record # (-r# pattern)\n");
  out.print("-Ritem    print cross reference list (file line) for 'item'\n");
  out.print("-Dfile    print contents list for 'file'\n");
  // Uses the same constant as -o, so the help and the option name the same file.
  out.print("-o[name]  print output to file 'name' (default: %s)\n", kDefaultOutputFile);
  out.print("pattern   search item, *pattern = substring, pattern* = startstring,\n");
  out.print("          if pattern contains spaces, it must be 'quoted' like \"x y\"\n");
}

// With no base name the result is empty; a base name set to the empty text still goes through
// databaseBaseName.
std::string tableBaseName(const NavigatorSettings& settings) {
  return settings.baseName ? dbf::databaseBaseName(*settings.baseName) : std::string();
}

}  // namespace kavn
