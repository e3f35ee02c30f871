#pragma once
// The frames around report bodies: the cross reference page and topic, and the letter
// sections that group the entries of the HTML pages.

#include <string_view>

#include "analyser/core/console.h"
#include "analyser/hypertext/renderings.h"
#include "analyser/hypertext/rtf_topics.h"

namespace kav {

// The letter sections in their order; "0" stands for the names that do not begin with a letter.
inline constexpr std::string_view kLetterSections = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0";
// The one section of a rendering that does not group by letters.
inline constexpr char kAllNames = '*';

// The letter section of a name: its upper-cased ASCII initial, else "0".
char letterSectionOf(std::string_view name);
// The sections a rendering lists its entries in: the letter sections in HTML and RTF, one
// section of all names in plain text.
std::string_view sectionsOf(OutputFlavour flavour);
bool sectionHolds(char section, std::string_view name);

class ReportFrames {
 public:
  ReportFrames(Console& console, ContextNumbers numbers) : console_(console), numbers_(numbers) {}

  void beginCrossReference(const Rendering& out);
  void beginSection(const Rendering& out, char section);
  void endSection(const Rendering& out, char section);
  void endCrossReference(const Rendering& out);

 private:
  Console& console_;
  ContextNumbers numbers_;
};

}  // namespace kav
