// The scanner: input bytes to tokens, lines, comment bytes and warnings.

#include <gtest/gtest.h>

#include "analyser/analysis/scanner.h"
#include "tests/support/analysis_rig.h"

namespace kav {
namespace {

using testing::AnalysisRig;

// Turns short texts into tokens with the scanner and compares the tokens, the line, comment byte
// and depth counts, and the printed messages with expected values. The helper scan builds a fresh
// rig, source and scanner for each text, reads to the end in one of three ways and gathers the
// results. Tests that need the state between two tokens, such as the file position, drive a
// scanner themselves. The later tests switch on XMODERN, which changes the token forms, the
// nesting of block comments and the treatment of unbalanced lists.
enum class Reading { Tokens, Significant, Unquoted };

// The counts are those at the end of the reading, or at the point where it stopped. The stopped
// flag is set only by ScanStopped; an end of file inside a string ends the reading without it.
struct Scanned {
  std::vector<std::string> tokens;
  std::uint32_t line = 0;
  std::uint32_t commentBytes = 0;
  int depth = 0;
  std::string messages;
  bool stopped = false;
};

std::string shown(const Scanner& scanner) {
  // A fixed mark stands for a string, so the cases check its place among the tokens and not its
  // text.
  if (scanner.kind() == TokenKind::String) return "<string>";
  return std::string(scanner.token());
}

Scanned scan(const std::string& input, Reading reading = Reading::Tokens, bool firstScan = true,
             const std::function<void(RunOptions&)>& configure = {}) {
  AnalysisRig test;
  // Done before the scanner is built, so the settings hold from its first byte.
  if (configure) configure(test.run.options);
  TextByteSource source(input);
  Scanner scanner(source, test.run.position, test.run.console, test.run.options, firstScan);
  Scanned result;
  ::testing::internal::CaptureStdout();
  try {
    for (;;) {
      // All three ways return a negative number at the end of the text, and no token is collected
      // for it.
      int r = reading == Reading::Tokens        ? scanner.nextToken()
              : reading == Reading::Significant ? scanner.nextSignificantToken()
                                                : scanner.nextUnquotedToken();
      if (r < 0) break;
      result.tokens.push_back(shown(scanner));
    }
  } catch (const ScanStopped&) {
    // Caught here so that the capture of standard output is always closed and the tokens read
    // before the stop are kept.
    result.stopped = true;
  }
  result.messages = ::testing::internal::GetCapturedStdout();
  result.line = scanner.line();
  result.commentBytes = scanner.commentBytes();
  result.depth = scanner.depth();
  return result;
}

using Tokens = std::vector<std::string>;

TEST(Scanner, TokenForms) {
  // A "(" after a bare "?" remains a token of its own, while "?\)" takes its parenthesis in. "#\a"
  // loses the backslash and comes out as "#a". QUOTE and Backquote come out as the quote
  // characters, but quoted is an ordinary symbol.
  struct Case {
    std::string input;
    Tokens tokens;
  } cases[] = {
      {"(defun f (x) (g x))", {"(", "defun", "f", "(", "x", ")", "(", "g", "x", ")", ")"}},
      {"a(b)c'd`e\"s\"f,g,@h;i", {"a", "(", "b", ")", "c", "'", "d", "`", "e", "<string>", "f", ",", "g", ",@", "h"}},
      // A "?" at the end stores the end mark as its character.
      {"?( ?a ?\\) ?\\\n?", {"?", "(", "?a", "?\\)", "?\\", "?\xFF"}},
      {"#'f #\\a #\\\n #x #", {"#'", "f", "#a", "#", "#", "x", "#"}},
      {"QUOTE Backquote quoted", {"'", "`", "quoted"}},
      {"x#y a?b", {"x#y", "a?b"}},
      {"\"a\\\"b\" x \"ab\\\\\" y", {"<string>", "x", "<string>", "y"}},
      {"#| a (b) |# c", {"c"}},
      {"a\x0B" "b\x0C" "c\td", {"a", "b", "c", "d"}},
  };
  for (const Case& c : cases) {
    Scanned result = scan(c.input);
    EXPECT_EQ(result.tokens, c.tokens) << c.input;
    EXPECT_EQ(result.messages, "") << c.input;
  }
}

TEST(Scanner, LinesAndCommentBytes) {
  // The line starts at 1 and grows with each line feed, so "a\nb\n" ends on 3. In "; x\r\n;;\r\n"
  // the two comments give 3 and 2 bytes, 5 in all.
  struct Case {
    std::string input;
    std::uint32_t line;
    std::uint32_t comments;
  } cases[] = {
      {"a\nb\n", 3, 0},
      {"a\r\nb\r\n", 3, 0},           // CR LF counts like LF
      {";abcd\nx", 2, 5},              // ";" and four characters
      {"; x\r\n;;\r\n", 3, 5},         // the CR before the line feed is no comment byte
      {"#|\n\n|# a ; c", 3, 3},        // block comments count lines, not comment bytes
      {"\"one\ntwo\"", 2, 0},          // line feeds inside strings count
      {"a\r\r\nb", 2, 0},              // the second CR stays, a blank
      {"x ;", 1, 1},
  };
  for (const Case& c : cases) {
    Scanned result = scan(c.input);
    EXPECT_EQ(result.line, c.line) << c.input;
    EXPECT_EQ(result.commentBytes, c.comments) << c.input;
  }
}

TEST(Scanner, IllegalBytesBecomeBlanksWithTheirWarnings) {
  // Bytes 0x01, 0x00 and 0x80 warn only with charwarn set, while 0xff and a ^Z before the end warn
  // without it; a second scan repeats none of the warnings tried. The explicit length 3 keeps a
  // zero byte from cutting the text, and the literals are split because "\x01b" would be read as
  // one escape.
  struct Case {
    std::string input;
    Tokens tokens;
    std::string messages;
    bool charwarn = false;
    bool firstScan = true;
  } cases[] = {
      {std::string("a\x01" "b", 3), {"a", "b"}, ""},
      {std::string("a\x01" "b", 3), {"a", "b"}, "(1): warning: unknown/illegal character '0x01'\n", true},
      {std::string("a\x01" "b", 3), {"a", "b"}, "", true, false},
      {std::string("a\0b", 3), {"a", "b"}, "(1): warning: unknown/illegal character '0x00'\n", true},
      {"a\x80" "b", {"a", "b"}, "(1): warning: unknown/illegal character '0x80'\n", true},
      {"a\xFF" "b", {"a", "b"}, "(1): warning: unknown/illegal character '0xff' (-1, not at EOF)\n"},
      {"a\xFF" "b", {"a", "b"}, "", false, false},
      {"a\x1A" "b", {"a", "b"}, "(1): warning: unexpected character '0x1a' (^Z) not at EOF\n"},
      {"a b\x1A", {"a", "b"}, ""},                     // a final ^Z is the end of the file
      {"a\r\x1A", {"a"}, ""},
  };
  for (const Case& c : cases) {
    Scanned result = scan(c.input, Reading::Tokens, c.firstScan, [&](RunOptions& o) { o.charwarn = c.charwarn; });
    EXPECT_EQ(result.tokens, c.tokens) << c.input;
    EXPECT_EQ(result.messages, c.messages) << c.input;
  }
}

TEST(Scanner, WarningLevelsSelectTheClasses) {
  // The mask picks the classes that are printed: with 1 the warning about 0xff is dropped and the
  // one about an open comment stays. With 0 even the error about an unterminated string is silent.
  auto level1 = [](RunOptions& o) { o.warningMask = 1; };
  EXPECT_EQ(scan("a\xFF", Reading::Tokens, true, level1).messages, "");  // class 2
  EXPECT_EQ(scan("#| x", Reading::Tokens, true, level1).messages,
            "(1): warning: unexpected EOF - unterminated comment (starting at line 1)\n");
  auto level0 = [](RunOptions& o) { o.warningMask = 0; };
  EXPECT_EQ(scan("\"abc", Reading::Tokens, true, level0).messages, "");
}

TEST(Scanner, BlockCommentsDoNotNest) {
  // The first "|#" ends the comment whatever was opened inside, so c is a token and the second
  // "|#" is read as a symbol.
  Scanned result = scan("\n#| a #| b |# c |# d");
  EXPECT_EQ(result.tokens, (Tokens{"c", "|#", "d"}));
  EXPECT_EQ(result.messages, "(2): warning: nested comment (starting at line 2)\n");
  Scanned open = scan("x #| never\nclosed");
  EXPECT_EQ(open.tokens, Tokens{"x"});
  // The number in front is the line where the text ended, the one in brackets the line where the
  // comment began.
  EXPECT_EQ(open.messages, "(2): warning: unexpected EOF - unterminated comment (starting at line 1)\n");
}

TEST(Scanner, UnterminatedStringStopsTheScan) {
  Scanned result = scan("a \"abc\ndef");
  EXPECT_EQ(result.tokens, Tokens{"a"});
  EXPECT_EQ(result.messages, "(2): error: unexpected end of file - file scan stopped\n");
  EXPECT_FALSE(result.stopped);
}

TEST(Scanner, SymbolsUpToTheBufferLimit) {
  // The limit is written out as a number: 2047 characters are still a symbol and 2048 stop the
  // scan, so a changed limit fails here.
  Scanned longest = scan(std::string(2047, 's') + " x");
  EXPECT_EQ(longest.tokens, (Tokens{std::string(2047, 's'), "x"}));
  Scanned tooLong = scan(std::string(2048, 's'));
  EXPECT_TRUE(tooLong.stopped);
  EXPECT_EQ(tooLong.messages, "(1): error: internal buffer overflow\n");
  // A huge symbol stops at once, without reading it all.
  Scanned huge = scan(std::string(10'000'000, 'h'));
  EXPECT_TRUE(huge.stopped);
}

TEST(Scanner, DepthCountsSignificantParentheses) {
  // The parentheses in the string and in the comment do not count: two are opened and one is
  // closed, which leaves depth 1.
  Scanned result = scan("(a (b \"(\" ; (\n c)", Reading::Significant);
  EXPECT_EQ(result.tokens, (Tokens{"(", "a", "(", "b", "c", ")"}));
  EXPECT_EQ(result.depth, 1);
  // Lists left open keep their depth at the end of the text, and 100000 lies beyond what 16 bits
  // can hold.
  Scanned deep = scan(std::string(100000, '('), Reading::Significant);
  EXPECT_EQ(deep.depth, 100000);
}

TEST(Scanner, QuotedDataIsSkipped) {
  // A quote takes exactly one datum: "'a b" leaves b. A comma inside a backquoted list brings
  // nothing back. The form (quote g) loses the word and its datum but keeps both parentheses, so
  // depth stays balanced, and #' hides nothing. A quoted list still open at the end of the text
  // simply yields no tokens.
  struct Case {
    std::string input;
    Tokens tokens;
  } cases[] = {
      {"'(defun f () (g)) x", {"x"}},
      {"'a b", {"b"}},
      {"`(a ,(b) (c)) d", {"d"}},
      {"(quote g) h", {"(", ")", "h"}},
      {"#'f", {"#'", "f"}},
      {"'\"str\" x", {}},  // the string is no significant token: the quote hides x
      {"'(a (b", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(scan(c.input, Reading::Unquoted).tokens, c.tokens) << c.input;
}

// The rest of a form is passed over in one loop; it must end where reading token after token
// would, with the same line, comment bytes, position, depth and messages, and leave the same
// next token.
TEST(Scanner, SkippingToTopLevelEndsWhereTokenAfterTokenEnds) {
  // Holds all that the two ways of reading must agree on. The defaulted comparison covers each
  // member, so one added here is compared as well.
  struct State {
    bool reached = false;
    int depth = 0;
    std::uint32_t line = 0, commentBytes = 0;
    std::uint64_t position = 0;
    std::string next, messages;
    bool operator==(const State&) const = default;
  };
  // Reads the same text either with the skip or token after token, each time with a new rig, so
  // neither reading can influence the other.
  auto after = [](const std::string& input, bool skip) {
    AnalysisRig test;
    // Makes illegal bytes leave messages, so that the skip is also held to warning about the same
    // bytes.
    test.run.options.charwarn = true;
    TextByteSource source(input);
    Scanner scanner(source, test.run.position, test.run.console, test.run.options, true);
    State state;
    ::testing::internal::CaptureStdout();
    try {
      // This first token is the "(" that opens the form, so both ways start at depth 1. Without it
      // the loop on depth would end at once.
      if (scanner.nextClassicUnquotedToken() >= 0) {
        bool reached = true;
        if (skip)
          reached = scanner.skipClassicToTopLevel();
        else
          while (reached && scanner.depth() != 0) reached = scanner.nextClassicUnquotedToken() >= 0;
        state.reached = reached;
        state.depth = scanner.depth();
        state.line = scanner.line();
        state.commentBytes = scanner.commentBytes();
        state.position = scanner.filePosition();
        // One more token shows that the scanner was left in the same condition, including any
        // character it holds back. After an end of file inside the form there is none to read.
        if (state.reached && scanner.nextClassicUnquotedToken() >= 0) state.next = std::string(scanner.token());
      }
    } catch (const ScanStopped&) {
      // When the stop comes within the form the fields above keep their defaults, and only this
      // mark and the messages are left to compare.
      state.next = "<stopped>";
    }
    state.messages = ::testing::internal::GetCapturedStdout();
    return state;
  };
  const std::string longSymbol(Scanner::kTokenBuffer, 's');
  const std::string longestSymbol(Scanner::kTokenBuffer - 1, 's');
  // In the case written with "\\n" the comment holds a backslash and an n, not a line feed, so it
  // runs to the end of the text and the form is never closed. In "(a b))) next" the skip must end
  // at the first ")", leaving the second as the next token.
  const std::string cases[] = {
      "(defun f (x) (g x)) next",
      "(a ; comment (\\n b) next",
      "(a ; comment (\n b) next",
      "(a \"str (\n\" b) next",
      "(a \"str \\\" (\" b) next",
      "(a 'b '(c (d)) `e ,f ,@g #'h) next",
      "(a ')) (b) next",  // the quote takes the ")" as its datum: the form goes on
      "(a quote)) (b) next",
      "(a QUOTE (x)) next",
      "(a ?( ?) ?\\( #\\) #\\( b) next",
      "(a #| ) |# b) next",
      "(a\r\nb\rc) next",
      "(a \x01 \x80 \xFF \x1A b) next",
      "(a b\x80" "c) next",
      "(a (b",  // the file ends inside the form
      "(a \"unterminated",
      "(" + longestSymbol + ") next",
      "(" + longSymbol + ") next",
      "(a b))) next",
      "(x 'a b)\n\n(y) next",
  };
  for (const std::string& input : cases) {
    const State skipped = after(input, true), read = after(input, false);
    EXPECT_TRUE(skipped == read) << input << "\nskipped: depth " << skipped.depth << " line " << skipped.line
                                 << " position " << skipped.position << " next " << skipped.next << " "
                                 << skipped.messages << "\nread: depth " << read.depth << " line " << read.line
                                 << " position " << read.position << " next " << read.next << " " << read.messages;
  }
}

TEST(Scanner, FilePositionCountsBytesTaken) {
  AnalysisRig test;
  // The literal is split before the e because e is a hex digit and would be drawn into the escape.
  TextByteSource source("ab\r\ncd\x1A" "e");
  Scanner scanner(source, test.run.position, test.run.console, test.run.options, false);
  EXPECT_EQ(scanner.nextToken(), 1);  // "ab"; the CR is dropped and the line feed held back
  EXPECT_EQ(scanner.filePosition(), 4u);
  EXPECT_EQ(scanner.nextToken(), 1);  // "cd": ^Z read, "e" put back into the stream
  // Four bytes up to the line feed, then c, d and ^Z make 7; the e that was looked at does not
  // count.
  EXPECT_EQ(scanner.filePosition(), 7u);
}

// -XMODERN, with the illegal-character warnings on.
std::function<void(RunOptions&)> modern(bool scheme) {
  // The flag is captured by value because the returned function outlives the parameter.
  return [scheme](RunOptions& options) {
    options.XMODERN = true;
    options.XSCHEME = scheme;
    options.charwarn = true;
  };
}

TEST(Scanner, ModernTokenForms) {
  // Unlike the classic forms, "#\(" keeps its backslash, bars keep the blanks between them, and
  // block comments nest, so "#| a #| b |# c |# d" leaves only d. Prefixes add up: "#; #; x y z"
  // drops x and y. In "'#+a b c" the condition a is passed over, the quote takes b, and c remains.
  struct Case {
    std::string text;
    Tokens tokens;
    // Brackets depend on it: "[g]" is a list shown with parentheses in Scheme and a plain symbol
    // otherwise.
    bool scheme = false;
  } cases[] = {
      {"|foo bar| abc|d e|f |a\\|b| |$;|", {"|foo bar|", "abc|d e|f", "|a\\|b|", "|$;|"}},
      {"edebug-\\` my\\(odd x", {"edebug-\\`", "my\\(odd", "x"}},
      {"#\\( #\\) #\\; #\\\" #\\| #\\\\ x", {"#\\(", "#\\)", "#\\;", "#\\\"", "#\\|", "#\\\\", "x"}},
      {"(#\\space #\\x41 #\\U+41 #\\M-\\) #\\C-x)", {"(", "#\\space", "#\\x41", "#\\U+41", "#\\M-\\)", "#\\C-x", ")"}},
      {"?\\( ?\\C-x ?\\M-\\) ?\\^? ?a ?(", {"?\\(", "?\\C-x", "?\\M-\\)", "?\\^?", "?a", "?", "("}},
      {"#| a #| b |# c |# d", {"d"}},
      {"#;(a b) #; #; x y z", {"z"}, true},
      {"#+(or a b) (c) #-d e '#+a b c", {"(", "c", ")", "e", "c"}},
      {"#(a) #s(b) #hash((c)) #2A((d)) #u8(1) #.(e) #:key #t #x1F f", {"#:key", "#t", "#x1F", "f"}},
      {"'#(a) `(b ,c) (quote d) (QUOTE e) quote", {"(", ")", "(", ")", "quote"}},
      // A prefix before ")" makes no datum of it: the ")" still closes its list.
      {"(a ') (c #+)", {"(", "a", ")", "(", "c", ")"}},
      {"(b #;) (c '#;)", {"(", "b", ")", "(", "c", ")"}, true},
      {"(f [g] h)", {"(", "f", "(", "g", ")", "h", ")"}, true},
      {"(f [g] h)", {"(", "f", "[g]", "h", ")"}},
      {"\xCE\xBB \xE2\x88\x80-proj", {"\xCE\xBB", "\xE2\x88\x80-proj"}},
  };
  for (const Case& c : cases) {
    Scanned result = scan(c.text, Reading::Unquoted, true, modern(c.scheme));
    EXPECT_EQ(result.tokens, c.tokens) << c.text;
    // The illegal-character warnings are switched on here, so silence also shows that whole UTF-8
    // sequences are accepted as parts of symbols.
    EXPECT_EQ(result.messages, "") << c.text;
  }
}

TEST(Scanner, ModernUtf8SequenceAcrossTheReadBuffer) {
  // The sequence starts two bytes before the end of the first 10000 bytes read.
  std::string text(Scanner::kReadBuffer - 2, ' ');
  text += "\xE2\x88\x80y z";
  Scanned result = scan(text, Reading::Unquoted, true, modern(false));
  EXPECT_EQ(result.tokens, (Tokens{"\xE2\x88\x80y", "z"}));
  EXPECT_EQ(result.messages, "");
  // Cut short by the end of the file: each byte is illegal as before.
  Scanned cut = scan("a \xE2\x88", Reading::Unquoted, true, modern(false));
  // The sequence lacks its third byte, so the two that are there turn into blanks and no second
  // token appears.
  EXPECT_EQ(cut.tokens, Tokens{"a"});
  EXPECT_EQ(cut.messages, "(1): warning: unknown/illegal character '0xe2'\n(1): warning: unknown/illegal character '0x88'\n");
}

TEST(Scanner, ModernUnbalancedListsAreNamedByTheirLines) {
  Scanned stray = scan("a)\n(b))\n", Reading::Unquoted, true, modern(false));
  EXPECT_EQ(stray.depth, 0);
  EXPECT_EQ(stray.messages, "(1): warning: unexpected ')' - unbalanced parentheses\n"
                            "(2): warning: unexpected ')' - unbalanced parentheses\n");
  Scanned mismatched = scan("(a [b)\n c]\n]", Reading::Unquoted, true, modern(true));
  EXPECT_EQ(mismatched.depth, 0);
  EXPECT_EQ(mismatched.messages, "(1): warning: mismatched ')' - ']' expected\n"
                                 "(2): warning: mismatched ']' - ')' expected\n"
                                 "(3): warning: unexpected ']' - unbalanced parentheses\n");
}

TEST(Scanner, ModernFilePositionCountsTheBytesOfKeptSequences) {
  AnalysisRig test;
  test.run.options.XMODERN = true;
  // One blank less than a full read puts the lead byte last in the first read and its second byte
  // first in the next.
  std::string text(Scanner::kReadBuffer - 1, ' ');
  text += "\xCE\xBB b";
  TextByteSource source(text);
  Scanner scanner(source, test.run.position, test.run.console, test.run.options, true);
  ASSERT_EQ(scanner.nextToken(), 1);  // the lead byte is the last of the first read
  EXPECT_EQ(scanner.token(), "\xCE\xBB");
  // The blanks make kReadBuffer - 1 bytes, the sequence 2 and the blank held back 1, together
  // kReadBuffer + 2. A sequence counted as one character would come out one short.
  EXPECT_EQ(scanner.filePosition(), Scanner::kReadBuffer + 2u);  // the blank after it is held back
  ASSERT_EQ(scanner.nextToken(), 1);
  EXPECT_EQ(scanner.token(), "b");
  EXPECT_EQ(scanner.filePosition(), text.size());
}

}  // namespace
}  // namespace kav
