/*
 * Turns source arguments into calls of the read action, one for each file. Plain names are passed
 * on directly; patterns and tree searches go through expandPattern. A list file is read to its end
 * and closed before its words are expanded. Those words go to ExpandSourceArgument, so one that
 * starts with "@" counts as a plain name and opens no further list.
 */
#include "analyser/driver/source_arguments.h"

#include <algorithm>

#include "platform/dos_path.h"
#include "platform/streams.h"

namespace kav {

namespace {

// A word of 259 characters is still kept; a 260th character makes the whole word skipped.
constexpr std::size_t kListWordLimit = 259;

bool hasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

}  // namespace

void SourceArgumentExpander::ExpandSourceArgument(std::string_view argument) {
  if (argument.empty()) return;
  if (!hasWildcard(argument) && argument[0] != '+') {
    std::string file = platform::splitDosPath(platform::foldSlashes(argument)).file;
    if (file == "." || file == "..") return;
    auto status = fileSystem_.status(argument);
    if (status && status->isDirectory) return;
    // A name without a status is handed on too, with a null pointer. Otherwise the pointer leads
    // to the local status above, so it holds only during this call.
    readSource_(std::string(argument), SourceNaming::Named, status ? &*status : nullptr);
    return;
  }
  bool recursive = argument[0] == '+';
  std::string_view text = recursive ? argument.substr(1) : argument;
  std::string slashed(text);
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  platform::DosPathParts parts = platform::splitDosPath(slashed);
  // A path with a drive is taken from the root: directory "src/" becomes "/src/", an empty one
  // "/".
  if (!parts.drive.empty() && (parts.directory.empty() || parts.directory[0] != '/'))
    parts.directory = "/" + parts.directory;
  // Wildcards work in the file part only; elsewhere the argument is dropped without a message.
  if (hasWildcard(parts.drive) || hasWildcard(parts.directory)) return;
  expandPattern(parts.drive + parts.directory, parts.file, recursive, text);
}

// Reads the matches in one directory before going down into its subdirectories. The directory must
// be empty or end in a slash, because names are appended to it directly.
void SourceArgumentExpander::expandPattern(const std::string& directory, const std::string& pattern,
                                           bool recursive, std::string_view argument) {
  std::vector<std::string> files = fileSystem_.search(directory + pattern, platform::EntryKind::OrdinaryFiles);
  for (const std::string& name : files) readSource_(directory + name, SourceNaming::Found, nullptr);
  if (files.empty() && !recursive)
    console_.ScreenPrint("no matching files found for '%s'\n", platform::upperAscii(argument).c_str());
  if (!recursive) return;
  for (const std::string& subdirectory : fileSystem_.search(directory + "*.*", platform::EntryKind::Directories))
    expandPattern(directory + subdirectory + "/", pattern, true, argument);
}

void SourceArgumentExpander::ReadSourceListFile(std::string_view fileName) {
  if (fileName.empty()) {
    console_.ScreenPrint("error option '@': no listfile specified\n");
    return;
  }
  platform::InputFile file;
  if (!file.open(fileName, platform::StreamMode::Text)) {
    console_.ScreenPrint("error option '@': can't open listfile %s\n", platform::upperAscii(fileName).c_str());
    console_.ScreenPrint("%s", file.errorText().c_str());
    return;
  }
  NameList words;
  std::string word;
  bool tooLong = false;
  auto endWord = [&] {
    if (tooLong) {
      console_.ScreenPrint("error option '@': name longer than %u characters skipped in listfile %s\n",
                           static_cast<unsigned>(kListWordLimit), platform::upperAscii(fileName).c_str());
    } else {
      // A NUL cuts the word short; what is then empty, or starts with byte 0xFF, is left out.
      size_t nul = word.find('\0');
      if (nul != std::string::npos) word.erase(nul);
      if (!word.empty() && static_cast<unsigned char>(word[0]) != 0xFF) {
        words.add(word);
        sourceEcho_.add(word);
      }
    }
    word.clear();
    tooLong = false;
  };
  for (int c = file.get(); c != platform::InputFile::EndOfFile; c = file.get()) {
    bool separator = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    if (separator) {
      if (!word.empty() || tooLong) endWord();
    } else if (word.size() < kListWordLimit) {
      word += static_cast<char>(c);
    } else {
      tooLong = true;
    }
  }
  // The last word may end with the file instead of a separator.
  if (!word.empty() || tooLong) endWord();
  file.close();
  for (const std::string& entry : words.entries()) ExpandSourceArgument(entry);
}

}  // namespace kav
