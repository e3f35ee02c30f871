#pragma once
// The RTF help source: the context numbers its jumps use, the document head, the heads of
// the three table topics and their common footer, the closing About and Unresolved Item
// topics, and the help project file beside the RTF file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "analyser/core/console.h"
#include "platform/streams.h"

namespace kav {

// An item's call tree entry has its cross reference number as context, its cross reference
// entry X + number, a file's entry 2X + file number; X is the smallest multiple of 1000 above
// the number of items.
struct ContextNumbers {
  std::uint32_t x = 0;
  std::uint32_t x2 = 0;

  static ContextNumbers forItems(std::size_t itemCount) {
    const auto x = static_cast<std::uint32_t>((itemCount / 1000 + 1) * 1000);
    return ContextNumbers{x, 2 * x};
  }
};

// Every piece writes nothing when the RTF file is not open.
class RtfTopics {
 public:
  RtfTopics(Console& console, ContextNumbers numbers) : console_(console), numbers_(numbers) {}

  void beginDocument(platform::OutputFile* file);
  // The first topic, without a page break before it.
  void beginCallTreeTopic(platform::OutputFile* file);
  void beginFileTableTopic(platform::OutputFile* file);
  void beginCrossReferenceTopic(platform::OutputFile* file);
  // The build line and the banner; closes the group that the topic head opened.
  void endTopic(platform::OutputFile* file);
  // The About topic, the Unresolved Item topic, where every link to number 0 lands, and the
  // brace that closes the document.
  void endDocument(platform::OutputFile* file, const char* toolName);

 private:
  struct TopicHeading {
    const char* lines[4];
  };
  void writeTopicHeading(platform::OutputFile* file, const TopicHeading& heading);

  Console& console_;
  ContextNumbers numbers_;
};

// The parts of the RTF file name that the help project takes: the project is the base name
// with ".HPJ", in the current directory, and it names the RTF file without drive and directory.
struct HelpProjectNames {
  std::string baseName;
  std::string extension;  // with its dot; empty when the name has none

  std::string projectFile() const;
};
HelpProjectNames helpProjectNames(std::string_view rtfFileName);

// Writes the help project for the RTF file once that is closed; a project that cannot be
// created is reported, the RTF file stays as it is. (The run driver has made sure before that
// the project is none of the run's other outputs.)
void writeHelpProject(Console& console, std::string_view rtfFileName);

}  // namespace kav
