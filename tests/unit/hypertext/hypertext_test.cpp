// Escaping of names per rendering, the letter sections, and the names of the help project.

#include <gtest/gtest.h>

#include <string>

#include "analyser/hypertext/escaping.h"
#include "analyser/hypertext/report_frames.h"
#include "analyser/hypertext/rtf_topics.h"

namespace kav {
namespace {

// Html replaces &, < and >, Rtf puts a backslash before braces and backslashes, and Plain changes
// nothing. An ampersand written by an escape must not be escaped again: "<" gives "&lt;", not
// "&amp;lt;".
TEST(EscapedText, EachRenderingEscapesItsOwnCharacters) {
  struct Case {
    OutputFlavour flavour;
    const char* name;
    const char* written;
  } cases[] = {
      {OutputFlavour::Html, "a&b", "a&amp;b"},
      {OutputFlavour::Html, "make-<node>", "make-&lt;node&gt;"},
      {OutputFlavour::Html, "<possible error - check source>", "&lt;possible error - check source&gt;"},
      {OutputFlavour::Html, "&&<<>>", "&amp;&amp;&lt;&lt;&gt;&gt;"},
      {OutputFlavour::Html, "{back\\slash}", "{back\\slash}"},
      {OutputFlavour::Rtf, "{back\\slash}", "\\{back\\\\slash\\}"},
      {OutputFlavour::Rtf, "\\\\", "\\\\\\\\"},
      {OutputFlavour::Rtf, "make-<node>&", "make-<node>&"},
      {OutputFlavour::Plain, "a&b<{}>\\", "a&b<{}>\\"},
      {OutputFlavour::Html, "", ""},
  };
  for (const Case& c : cases) {
    const std::string name = c.name;
    EXPECT_STREQ(EscapedText(c.flavour, name).c_str(), c.written) << c.name;
  }
}

TEST(EscapedText, LongNamesAreEscapedWhole) {
  // Far beyond any fixed buffer: 2000 "<" become 8000 characters.
  const std::string name = "x" + std::string(2000, '<') + "y";
  // The result is copied within this statement, because a pointer got from the temporary
  // EscapedText need not outlast it.
  const std::string written = EscapedText(OutputFlavour::Html, name).c_str();
  // The x and the y stay single characters and each "<" takes four, so the size is 2 + 8000 =
  // 8002.
  ASSERT_EQ(written.size(), 2 + 4 * 2000u);
  EXPECT_EQ(written.substr(0, 5), "x&lt;");
  EXPECT_EQ(written.substr(written.size() - 5), "&lt;y");
  const std::string braces(3000, '}');
  EXPECT_EQ(std::string(EscapedText(OutputFlavour::Rtf, braces).c_str()).size(), 6000u);
}

// The first byte alone decides. Digits, punctuation, bytes beyond ASCII and the empty name share
// section '0'.
TEST(LetterSections, InitialsUpperCasedAndEverythingElseLast) {
  struct Case {
    const char* name;
    char section;
  } cases[] = {{"alpha", 'A'}, {"Zed", 'Z'}, {"zed", 'Z'}, {"2nd", '0'}, {"<node>", '0'}, {"_x", '0'},
               {"{a}", '0'}, {"", '0'}, {"\xE4pfel", '0'}};
  for (const Case& c : cases) EXPECT_EQ(letterSectionOf(c.name), c.section) << c.name;
  // The 26 letters come first and '0' closes the list.
  EXPECT_EQ(kLetterSections.back(), '0');
  EXPECT_EQ(kLetterSections.size(), 27u);
}

// The base name starts after the last backslash, slash or drive colon, and the extension at the
// last dot of what is left. So A.B.RTF splits into A.B and .RTF, while the dot in OLD.DIR\HELP
// belongs to the directory and HELP has an empty extension.
TEST(HelpProjectNames, BaseNameWithoutDriveAndDirectory) {
  struct Case {
    const char* rtfFile;
    const char* project;
    const char* named;
  } cases[] = {
      {"C:\\DOC\\MYHELP.RTF", "MYHELP.HPJ", "MYHELP.RTF"},
      {"C:/DOC/MYHELP.RTF", "MYHELP.HPJ", "MYHELP.RTF"},
      {"KAV.RTF", "KAV.HPJ", "KAV.RTF"},
      {"HELP", "HELP.HPJ", "HELP"},
      {"C:HELP.RTF", "HELP.HPJ", "HELP.RTF"},
      {"OLD.DIR\\HELP", "HELP.HPJ", "HELP"},
      {"A.B.RTF", "A.B.HPJ", "A.B.RTF"},
  };
  for (const Case& c : cases) {
    const HelpProjectNames names = helpProjectNames(c.rtfFile);
    EXPECT_EQ(names.projectFile(), c.project) << c.rtfFile;
    EXPECT_EQ(names.baseName + names.extension, c.named) << c.rtfFile;
  }
}

}  // namespace
}  // namespace kav
