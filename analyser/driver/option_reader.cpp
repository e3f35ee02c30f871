/*
 * Turns option text into settings in the RunOptions object that the caller owns. Environment
 * tokens, arguments and the tokens of command files all end in ReadOptionString, which walks one
 * option text letter by letter: plain flags let it go on with the next letter, options with a
 * value take the rest and return. Name list files feed the lists behind -S, -Q, -E and -D.
 * Settings accumulate over the calls and later values replace earlier ones, so the order in which
 * the sources are read matters. Help and an illegal letter leave by throwing FatalStop.
 */
#include "analyser/driver/option_reader.h"

#include <cstdio>

#include "analyser/core/fatal_stop.h"
#include "analyser/driver/help_screen.h"
#include "analyser/driver/output_file_check.h"
#include "platform/dos_path.h"
#include "platform/environment.h"

namespace kav {

namespace {

// The blank belongs to the set, so a name with blanks inside passes, while a name with '-' is not
// linked.
constexpr const char* kLinkNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_ 0123456789";

// substr stops at the end of the text, so a text shorter than the prefix just compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string cutToLimit(std::string_view text) { return std::string(text.substr(0, kOptionTextLimit)); }

bool isLinkName(const std::string& name) {
  return !name.empty() && name.find_first_not_of(kLinkNameCharacters) == std::string::npos;
}

// Keeps what a C string would show; a text that starts with NUL becomes empty, which the callers
// treat as nothing to read.
std::string withoutNul(std::string text) {
  size_t nul = text.find('\0');
  if (nul != std::string::npos) text.erase(nul);
  return text;
}

}  // namespace

void TrimBlanks(std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    text.clear();
    return;
  }
  text.erase(0, first);
  // The early return above guarantees that a character other than a blank is left to find.
  text.erase(text.find_last_not_of(' ') + 1);
  // With the ends trimmed, 3 characters cannot hold two blanks in a row: the shortest case, two
  // letters around two blanks, has 4. The limit only saves the copy.
  if (text.size() <= 3) return;
  std::string reduced;
  reduced.reserve(text.size());
  for (char c : text)
    if (c != ' ' || reduced.empty() || reduced.back() != ' ') reduced += c;
  text = std::move(reduced);
}

// The action must consume input on each call, or the loop does not end. missingMessage is printed
// as it stands, while openMessage is a format with one %s for the upper-case name. True means that
// the file was opened, even when no line in it was usable.
bool ReadNameListFile(Console& console, std::string_view fileName,
                      const std::function<void(platform::InputFile&)>& action, const char* missingMessage,
                      const char* openMessage) {
  if (fileName.empty() || !action) {
    console.ScreenPrint("%s", missingMessage);
    return false;
  }
  platform::InputFile file;
  if (!file.open(fileName, platform::StreamMode::Text)) {
    console.ScreenPrint(openMessage, platform::upperAscii(fileName).c_str());
    console.ScreenPrint("%s", file.errorText().c_str());
    return false;
  }
  while (!file.reachedEnd()) action(file);
  return true;
}

// A long line is not cut off but continues in the next call: 700 characters come back as pieces of
// 299, 299 and 102, each an entry of its own. After a line of exactly 299 characters the next call
// finds only the newline and skips it.
std::optional<std::string> ReadListLine(platform::InputFile& file) {
  std::string piece;
  while (piece.size() < kOptionTextLimit) {
    int c = file.get();
    if (c == platform::InputFile::EndOfFile) break;
    piece += static_cast<char>(c);
    if (c == '\n') break;
  }
  piece = withoutNul(std::move(piece));
  // The cast is needed because a signed char would hold 0xFF as -1 and never match.
  if (piece.empty() || piece[0] == '\n' || static_cast<unsigned char>(piece[0]) == 0xFF) return std::nullopt;
  if (piece.back() == '\n') piece.pop_back();
  return piece;
}

std::string DatabaseBaseName(std::string_view value) {
  std::string name(value);
  // Only a trailing slash or backslash marks a directory; the file system is not asked, so a plain
  // directory name is taken as a base name.
  if (!name.empty() && (name.back() == '\\' || name.back() == '/')) name += kDefaultDatabaseBase;
  return platform::upperAscii(name);
}

OptionReader::OptionReader(RunOptions& options, Console& console, platform::FileSystem& fileSystem,
                           LinkAction linkNames)
    : options_(options), console_(console), fileSystem_(fileSystem), linkNames_(std::move(linkNames)) {}

// Splits the value of the variable into tokens and hands each one that is not empty to the action.
// With the default delimiters "-a, -f,,-u" gives -a, -f and -u: the blank before -f is skipped,
// and the empty token between the commas is dropped. Text beyond the length limit is lost here,
// not continued as in ReadListLine.
void OptionReader::ReadEnvironmentOptions(std::string_view variable, std::string_view delimiters,
                                          const std::function<void(const std::string&)>& action, bool warn) {
  std::string name = platform::upperAscii(variable);
  auto value = platform::environmentVariable(name);
  if (!value) {
    if (warn) console_.ProgressPrint("warning: environment variable '%s' not found\n", name.c_str());
    return;
  }
  std::string_view separators = delimiters.empty() ? std::string_view(" ,;") : delimiters;
  std::string_view text = *value;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    size_t start = i;
    while (i < text.size() && separators.find(text[i]) == std::string_view::npos) ++i;
    std::string token = withoutNul(cutToLimit(text.substr(start, i - start)));
    // Steps over the delimiter; after the last token this goes one past the end, which the loop
    // condition allows for.
    ++i;
    TrimBlanks(token);
    if (!token.empty()) action(token);
  }
}

void OptionReader::ReadEnvironmentToken(const std::string& token) {
  if (token[0] == '-') {
    // The echo comes first, so an option is recorded even when reading it ends the run.
    options_.optionEcho.add(std::string_view(token).substr(1));
    ReadOptionString(std::string_view(token).substr(1));
  } else if (token[0] == '$') {
    readCommandFile(std::string_view(token).substr(1));
  }
}

// Arguments that were read are emptied, not erased, so the remaining ones keep their positions and
// a later pass has to skip empty entries. An '@' argument stays too, but is not echoed as a
// source.
void OptionReader::ReadArguments(std::vector<std::string>& arguments) {
  for (std::string& argument : arguments) {
    if (argument.empty()) continue;
    if (argument[0] == '-') {
      std::string text = argument.substr(1);
      options_.optionEcho.add(text);
      ReadOptionString(text);
      argument.clear();
    } else if (argument[0] == '$') {
      std::string name = argument.substr(1);
      readCommandFile(name);
      argument.clear();
    } else if (argument[0] != '@') {
      options_.sourceEcho.add(argument);
    }
  }
}

void OptionReader::readCommandFile(std::string_view name) {
  ReadNameListFile(
      console_, name, [this](platform::InputFile& file) { readCommandToken(file); },
      "error option '$': no command file specified\n", "error option '$': can't open command file %s\n");
}

// Skips everything up to the next '-', so a command file can give options but neither sources nor
// further command files.
void OptionReader::readCommandToken(platform::InputFile& file) {
  int c;
  do {
    c = file.get();
  } while (c != '-' && c != platform::InputFile::EndOfFile);
  if (c == platform::InputFile::EndOfFile) return;
  std::string token;
  bool quoted = false;
  for (;;) {
    c = file.get();
    // A line end closes the token even inside quotes, so an unpaired quote affects no more than
    // its own line.
    if (c == platform::InputFile::EndOfFile || c == '\n' || c == '\r') break;
    if (!quoted && (c == ' ' || c == '\t' || c == '\f')) break;
    if (c == '"') quoted = !quoted;
    // Characters over the limit are still consumed, so the tail of a long token is not searched
    // for another option.
    if (token.size() < kOptionTextLimit) token += static_cast<char>(c);
  }
  token = withoutNul(std::move(token));
  TrimBlanks(token);
  if (token.empty()) return;
  options_.optionEcho.add(token);
  ReadOptionString(token);
}

void OptionReader::helpRequested() {
  PrintHelpScreen(console_);
  throw FatalStop{};
}

// Takes either one name or, after '@', a file of names. The result tells the caller whether to
// switch its option on.
bool OptionReader::readNamesInto(std::string_view value, char letter, NameList& list, const char* noValueError) {
  if (value.empty()) {
    console_.OptionError("%s", noValueError);
    return false;
  }
  if (value[0] != '@') return list.add(value);
  char missing[64], unreadable[64];
  std::snprintf(missing, sizeof missing, "error option '-%c': no listfile specified\n", letter);
  // The doubled percent sign leaves a %s in the finished text, which ReadNameListFile fills with
  // the file name.
  std::snprintf(unreadable, sizeof unreadable, "error option '-%c': can't open listfile %%s\n", letter);
  return ReadNameListFile(
      console_, value.substr(1),
      [&](platform::InputFile& file) {
        if (auto line = ReadListLine(file)) {
          // Link definitions are put on their list by readLinkDefinition itself, so the list
          // parameter is not used for them.
          if (letter == 'D')
            readLinkDefinition(*line);
          else
            list.add(*line);
        }
      },
      missing, unreadable);
}

// The text is recorded even when it is malformed, but the link action runs only for two valid
// names. " foo = bar " links foo and bar; "a=b=c" is split at the first '=' and fails, because
// "b=c" contains a character outside the set.
void OptionReader::readLinkDefinition(const std::string& definition) {
  options_.linkDefinitions.add(definition);
  std::string text = definition;
  TrimBlanks(text);
  size_t equals = text.find('=');
  if (equals == std::string::npos) return;
  std::string name1 = text.substr(0, equals);
  std::string name2 = text.substr(equals + 1);
  TrimBlanks(name1);
  TrimBlanks(name2);
  if (isLinkName(name1) && isLinkName(name2) && linkNames_) linkNames_(name1, name2);
}

void OptionReader::readLogOption(std::string_view rest) {
  // The first -L that opens a log wins; later ones are ignored.
  if (console_.logOpen()) return;
  bool append = !rest.empty() && rest[0] == 'L';
  std::string_view after = rest.substr(append ? 1 : 0);
  console_.OpenLog(append, !after.empty() && after[0] == '+');
}

void OptionReader::readWarningLevel(std::string_view rest) {
  // Each level adds one bit to those of the level below, so level 3 gives 7. Only the first
  // character is looked at: "25" counts as level 2.
  static constexpr std::uint16_t kMasks[] = {0, 1, 3, 7, 15};
  // Cleared first, so a missing or illegal level leaves the same mask as level 0.
  options_.warningMask = 0;
  if (rest.empty()) {
    console_.OptionError("'-W': no warninglevel specified (level = 0...%u)", kMaximumWarningLevel);
  } else if (rest[0] >= '0' && rest[0] <= '4') {
    options_.warningMask = kMasks[rest[0] - '0'];
  } else {
    console_.OptionError("'-W': illegal warninglevel (level = 0...%u)", kMaximumWarningLevel);
  }
}

void OptionReader::readOutputFileName(std::string_view rest) {
  if (rest.empty()) {
    console_.OptionError("'-o': no filename given, write to default file");
    options_.outputFileName = kDefaultOutputFile;
    return;
  }
  bool accepted = CheckOutputFileName(console_, fileSystem_, rest, kDefaultOutputFile);
  options_.outputFileName = accepted ? platform::upperAscii(rest) : std::string(kDefaultOutputFile);
}

// Inside the switch, continue moves on to the next letter of the text: "afu" sets three flags, and
// "fofile" sets f and then reads "file" as the output name. Words compared with the whole text,
// such as cmdline, match only at its start, whereas HTML, RTF and TAGS are also found after
// leading flags.
void OptionReader::ReadOptionString(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char letter = text[i];
    const std::string_view fromLetter = text.substr(i);
    const std::string_view rest = text.substr(i + 1);
    // NUL stands for no further character, so the tests for a suffix simply fail at the end.
    const char next = rest.empty() ? '\0' : rest[0];
    switch (letter) {
      // Options that let the reader go on with the next character.
      case 'a':
        // Once -S is set, a, f and m are ignored, and -S clears them when it comes later, so both
        // orders end alike.
        if (!options_.S) options_.a = true;
        continue;
      case 'f':
        if (!options_.S) options_.f = true;
        continue;
      case 'u': options_.u = true; continue;
      case 'y': options_.y = true; continue;
      case 'z': options_.z = true; continue;
      case 'N': options_.N = true; continue;
      case 'F':
        options_.treeCharacters = kAsciiSet;
        options_.boxCharacters = kAsciiSet;
        continue;
      case 'p': case 'r': case 's': case 'x':
        console_.ScreenPrint("option -%c is set by default\n", letter);
        continue;
      case 'Y':
        console_.ScreenPrint("option -Y is no longer available\n");
        continue;
      case 'X':
        if (rest == "SCHEME") {
          options_.XSCHEME = true;
          return;
        }
        if (rest == "LAMBDA") {
          options_.XLAMBDA = true;
          return;
        }
        if (rest == "MODERN") {
          options_.XMODERN = true;
          return;
        }
        // Any other text after X is then read letter by letter as further options, and a letter
        // that is not known ends the run.
        console_.ScreenPrint("option -X is no longer available\n");
        continue;

      // Options that take the rest of the argument.
      case '?': case 'A': case 'h':
        // Does not return, so control cannot fall into the next case.
        helpRequested();
      case 'H':
        if (!startsWith(fromLetter, "HTML")) helpRequested();
        options_.HTML = true;
        return;
      case 'C':
        options_.C = true;
        // Assigned, not just switched on: a later -C without 's' turns the sorting off again.
        options_.Cs = next == 's';
        return;
      case 'c':
        if (text == "cmdline") {
          options_.cmdline = true;
        } else if (text == "charwarn") {
          options_.charwarn = true;
        } else {
          options_.c = true;
          options_.cs = next == 's';
        }
        return;
      case 'Z':
        options_.Z = true;
        options_.Zs = next == 's';
        return;
      case 'n':
        if (text == "noundef") {
          if (!options_.R) options_.noundef = true;
        } else {
          options_.n = true;
          options_.na = next == 'a';
        }
        return;
      case 'R':
        if (startsWith(fromLetter, "RTF")) {
          options_.RTF = true;
          std::string_view name = fromLetter.substr(3);
          options_.rtfFileName = name.empty() ? std::string(kDefaultRtfFile) : platform::upperAscii(name);
        } else if (text == "RATIONAL") {
          options_.RATIONAL = true;
        } else {
          options_.R = true;
          // -R overrides noundef in either order: it clears the flag here, and a later -noundef is
          // ignored.
          options_.noundef = false;
        }
        return;
      case 'T':
        if (startsWith(fromLetter, "TAGS")) {
          options_.TAGS = true;
          if (fromLetter.size() > 4) options_.tagsFileName = platform::upperAscii(fromLetter.substr(4));
        }
        return;
      case 't':
        if (text == "time") options_.time = true;
        if (text == "touch") options_.touch = true;
        return;
      case 'd':
        if (text == "defmacro") {
          options_.defmacro = true;
        } else if (next >= '0' && next <= '9') {
          unsigned level = 0;
          for (char digit : rest) {
            if (digit < '0' || digit > '9') break;
            // Stops growing once past the maximum, so a long row of digits cannot overflow. With a
            // maximum of 999, "99999" stays at 9999 and is then lowered to 999; "0" is raised to
            // 1.
            level = level > kMaximumNestingLevel ? level : level * 10 + static_cast<unsigned>(digit - '0');
          }
          if (level < 1) level = 1;
          if (level > kMaximumNestingLevel) level = kMaximumNestingLevel;
          options_.maxNestingLevel = static_cast<std::uint16_t>(level);
        }
        return;
      case 'e':
        options_.e = true;
        if (!rest.empty()) options_.textSeparator = next;
        return;
      case 'l':
        // The two flags are independent: -l1 does not set l, and neither clears the other.
        if (next == '1')
          options_.l1 = true;
        else
          options_.l = true;
        return;
      case 'm':
        if (!options_.S && !rest.empty()) {
          options_.startFunctionName = cutToLimit(rest);
          options_.m = true;
        }
        return;
      case 'i':
        if (!rest.empty()) {
          options_.ignoredMembers.add(rest);
          options_.i = true;
        }
        return;
      case 'S':
        if (readNamesInto(rest, 'S', options_.searchNames, "'-S': no name specified")) {
          options_.S = true;
          // Drops flags set earlier; this happens only when a name was accepted or the list file
          // was opened.
          options_.m = options_.f = options_.a = false;
        }
        return;
      case 'Q':
        if (readNamesInto(rest, 'Q', options_.dumpFileNames, "'-Q': no name specified")) options_.Q = true;
        return;
      case 'E':
        readNamesInto(rest, 'E', options_.externalNames, "'-E': no items specified");
        return;
      case 'D':
        if (rest.empty())
          console_.OptionError("'-D': no defines specified");
        else if (next == '@')
          readNamesInto(rest, 'D', options_.linkDefinitions, "'-D': no defines specified");
        else
          readLinkDefinition(std::string(rest));
        return;
      case 'G':
        options_.G = true;
        options_.databaseWriteBase = rest.empty() ? std::string(kDefaultDatabaseBase) : DatabaseBaseName(rest);
        return;
      case 'g':
        options_.g = true;
        options_.databaseReadBase = rest.empty() ? std::string(kDefaultDatabaseBase) : DatabaseBaseName(rest);
        return;
      case 'o':
        readOutputFileName(rest);
        return;
      case 'L':
        readLogOption(rest);
        return;
      case 'W':
        readWarningLevel(rest);
        return;
      default:
        console_.ProgressPrint("illegal option '%c' (use option -? for help)\n", letter);
        throw FatalStop{};
    }
  }
}

}  // namespace kav
