// Runs of plain tokens: a reader that passes tokens in runs must see every token that matters to
// it exactly where a reader of token after token sees it, with the same line, depth, comment
// bytes, file position and head of list, and leave the same messages.

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <sstream>

#include "analyser/analysis/plain_runs.h"
#include "tests/support/analysis_rig.h"

namespace kav {
namespace {

using testing::AnalysisRig;

enum class Reader { Classic, ModernLisp, ModernScheme };

// The tokens that matter to a body reader: the symbols it asks for, the parenthesis that ends the
// body and every token that is neither a symbol nor a parenthesis.
bool wantedSymbol(std::string_view symbol, bool head) {
  return symbol == "f" || symbol == "define" || symbol == "lambda" || (head && symbol.size() >= 5 && symbol.substr(0, 3) == "def");
}
// A symbol the reader notes where it stands, as a body notes its calls, without stopping.
constexpr std::string_view kNotedSymbol = "g";
std::string notedEvent(std::uint32_t line) { return "noted line " + std::to_string(line); }

struct Seen {
  std::vector<std::string> events;
  std::string messages;
};

enum class Extent { Body, WholeText };

// Reads a body from its first token on, whose depth is 1, up to the ")" that ends it (or the end
// of the text), or the whole text at any depth as a pass does, the way the recogniser reads:
// token after token, or runs and the careful way between.
Seen read(const std::string& text, Reader reader, Extent extent, bool inRuns) {
  AnalysisRig test;
  test.run.options.charwarn = true;
  test.run.options.XMODERN = reader != Reader::Classic;
  test.run.options.XSCHEME = reader == Reader::ModernScheme;
  TextByteSource source(extent == Extent::Body ? "(" + text : text);
  Scanner scanner(source, test.run.position, test.run.console, test.run.options, true);
  const bool modern = reader != Reader::Classic;
  auto careful = [&] { return modern ? scanner.nextModernUnquotedToken() : scanner.nextClassicUnquotedToken(); };
  Seen seen;
  ::testing::internal::CaptureStdout();
  try {
    if (extent == Extent::WholeText || careful() >= 0) {
      const bool body = extent == Extent::Body;
      const int kBodyDepth = body ? 1 : std::numeric_limits<int>::min();
      auto modernWanted = [&seen](std::string_view symbol, bool head, std::uint32_t line) {
        if (symbol == kNotedSymbol) seen.events.push_back(notedEvent(line));
        return wantedSymbol(symbol, head);
      };
      auto classicWanted = [&](std::string_view symbol, std::uint32_t line) { return modernWanted(symbol, false, line); };
      for (;;) {
        bool taken = false;
        if (inRuns && modern)
          taken = scanner.passModernRun(body ? 0 : -1, modernWanted).atToken;
        else if (inRuns)
          taken = body ? scanner.passClassicBodyRun(kBodyDepth, classicWanted)
                       : scanner.passClassicRun(std::numeric_limits<int>::min(), classicWanted);
        if (!taken && careful() < 0) {
          std::ostringstream event;
          event << "end line " << scanner.line() << " depth " << scanner.depth() << " comments "
                << scanner.commentBytes() << " position " << scanner.filePosition();
          seen.events.push_back(event.str());
          break;
        }
        const bool head = modern && scanner.atListHead();
        const bool matters = scanner.depth() < kBodyDepth ||
                             (scanner.kind() == TokenKind::Symbol ? wantedSymbol(scanner.token(), head && modern)
                                                                  : scanner.kind() != TokenKind::Parenthesis);
        if (scanner.kind() == TokenKind::Symbol && scanner.token() == kNotedSymbol)
          seen.events.push_back(notedEvent(scanner.line()));
        if (!matters) continue;
        std::ostringstream event;
        event << scanner.token() << " line " << scanner.line() << " depth " << scanner.depth() << " comments "
              << scanner.commentBytes() << " position " << scanner.filePosition() << (head ? " head" : "");
        seen.events.push_back(event.str());
        if (scanner.depth() < kBodyDepth) break;
      }
    }
  } catch (const ScanStopped&) {
    seen.events.push_back("stopped");
  }
  seen.messages = ::testing::internal::GetCapturedStdout();
  return seen;
}

void expectSameReading(const std::string& text) {
  for (Extent extent : {Extent::Body, Extent::WholeText})
    for (Reader reader : {Reader::Classic, Reader::ModernLisp, Reader::ModernScheme}) {
      const Seen careful = read(text, reader, extent, false), runs = read(text, reader, extent, true);
      EXPECT_EQ(runs.events, careful.events) << "reader " << static_cast<int>(reader) << ": " << text;
      EXPECT_EQ(runs.messages, careful.messages) << "reader " << static_cast<int>(reader) << ": " << text;
    }
}

TEST(PlainRuns, StopWhereTokenAfterTokenWouldMatter) {
  const std::string longSymbol(Scanner::kTokenBuffer, 's');
  const std::string longestSymbol(Scanner::kTokenBuffer - 1, 's');
  const std::string cases[] = {
      "defun g (x) (f x) (h (f)))",
      "a ; comment (\n f) next",
      "a ; comment ends the text",
      "a \"str (\n\" f \"\\\"\" \"\\\\\" f)",
      "a 'f '(f (f)) `f ,f ,@f #'f) f",
      "a ') (f) f)",  // the quote takes the ")" as its datum: the body goes on
      // Quoted symbols: data, never calls nor noted, and never the head for the token after them.
      "('f f) ('g g) ('define (f)) 'g 'f) f",
      "'f\n'g;c\n'f\"s\" 'f'g 'f#t 'f|x| 'f\x80 'f\\ 'f) f",
      "'" + longestSymbol + " f '" + longSymbol + " f) f",
      "a quote) (f) QUOTE (f) f)",
      "(quote f) (QUOTE f) (define f) ( define x) ((define y)))",
      "a ?( ?) ?\\( #\\) #\\( f) f",
      "a #| ) |# f #| #| |# f) f",
      "a\r\nf\rf) f",
      "a \x01 \x80 \xFF \x1A f) f",
      "a f\x80" "f f\xCE\xBB f) f",
      "|f| f\\x [f] f] f) f",
      "#;(f) f #+f f #-(f) (f) #(f) f) f",
      "(" + longestSymbol + " f) f",
      "(" + longSymbol + " f) f",
      "a (b (c (d f) f) f) f) next",
      "a\n\n\t\v\ff\x0c(f\n)) f",
      "(lambda (x) (f x)) (define (g) (f))) f",
      "g\n(g \"x\ny\" g) ; g\n g\r\ng 'g '(g) f\n\ng) g",  // the noted symbols' lines
      "unterminated (f \"string",
      "f",
  };
  for (const std::string& text : cases) expectSameReading(text);
}

TEST(PlainRuns, StopWhereTokenAfterTokenWouldMatterOnRandomTexts) {
  const std::string pieces[] = {
      "(", ")", "(", ")", " ", " ", "\n", "\t", "f", "g", "define", "defun", "lambda", "quote", "QUOTE", "backquote",
      "'", "`", ",", ",@", "#'", "#\\(", "#\\)", "?(", "?\\)", "#|", "|#", ";c\n", ";", "\"s\"", "\"", "\\", "|",
      "[", "]", "#;", "#+", "#(", "#:k", "\r", "\r\n", "\x1A", "\xFF", "\x00", "\x80", "\xCE\xBB", "abc", "x#y",
  };
  std::mt19937 random(16);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1), length(1, 40);
  for (int i = 0; i < 2000; ++i) {
    std::string text;
    for (std::size_t n = length(random); n > 0; --n) text += pieces[pick(random)];
    expectSameReading(text);
  }
}

}  // namespace
}  // namespace kav
