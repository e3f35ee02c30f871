// Texts of the database as JSON, DOT and tags files carry them.

#include <gtest/gtest.h>

#include "exporter/text_escapes.h"

namespace kavx {
namespace {

struct Case {
  const char* what;
  // The texts are std::string rather than const char* because they hold raw bytes compared one by
  // one.
  std::string bytes;
  std::string text;
};

// A byte that starts no well-formed sequence is widened on its own, and reading goes on at the
// very next byte: 0xFC becomes C3 BC, and the overlong C0 AF becomes two characters, C3 80 and C2
// AF.
TEST(Utf8Text, KeepsWellFormedUtf8AndReadsOtherBytesAsLatin1) {
  const Case cases[] = {
      {"ASCII", "car-cdr", "car-cdr"},
      {"two, three and four bytes", "\xCE\xBB \xE2\x88\x80 \xF0\x9F\x98\x80", "\xCE\xBB \xE2\x88\x80 \xF0\x9F\x98\x80"},
      {"Latin-1", "gr\xFC\xDF", "gr\xC3\xBC\xC3\x9F"},
      {"a lead byte without its follower", "\xCE", "\xC3\x8E"},
      {"an overlong form", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"a surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},
      {"a cut sequence before ASCII", "\xE2\x88x", "\xC3\xA2\xC2\x88x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(utf8Text(c.bytes), c.text);
  }
}

TEST(JsonStrings, EscapeQuotesBackslashesAndControlCharacters) {
  std::string out;
  appendJsonString(out, std::string("a\"b\\c\td\x01\x7F\xE9", 10));
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\u0009d\\u0001\\u007f\xC3\xA9\"");
}

TEST(DotTexts, EscapeQuotesAndBackslashesSoThatNoLabelEscapeIsRead) {
  std::string out;
  appendDotText(out, "say \"hi\"\\n\t\xE9");
  // No quotes are put around the text, and the tab turns into a blank.
  EXPECT_EQ(out, "say \\\"hi\\\"\\\\n \xC3\xA9");
}

TEST(ControlCharacters, AreFoundAnywhere) {
  EXPECT_FALSE(hasControlCharacter("(defun x ())"));
  // Where char is signed these bytes are negative, so a plain test for less than 0x20 would
  // wrongly report them.
  EXPECT_FALSE(hasControlCharacter("\xE9\xFF"));
  EXPECT_TRUE(hasControlCharacter("a\tb"));
  EXPECT_TRUE(hasControlCharacter("a\x7F"));
  // Without the length 3 the string would end at the NUL.
  EXPECT_TRUE(hasControlCharacter(std::string("a\0b", 3)));
}

}  // namespace
}  // namespace kavx
