// The reader of today's syntax (-XMODERN): one small source per rule, analysed in both passes
// with and without -XMODERN, so that each row shows what the old rules make of it beside what
// the new reader makes of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "analyser/analysis/source_reader.h"
#include "tests/support/analysis_rig.h"

namespace kav {
namespace {

using testing::AnalysisRig;

// What one run yields, as two strings, so that the rows of the table can state it briefly. In the
// status, D is defined, M macro and C called.
struct Analysed {
  std::string items;     // "name:STATUS(callee callee)" in name order, one blank between items
  std::string messages;  // the warnings, each "(line): text"
};

// Scans the text twice on one rig and reads back the tables and the captured warnings. The text
// goes straight to the reader and the file system holds no main.lsp; only its record is
// registered, for sites and positions. Each call has its own rig, so nothing passes from one row
// or mode to the next.
Analysed analyse(const std::string& text, bool modern, const std::function<void(RunOptions&)>& configure) {
  AnalysisRig test;
  test.run.options.XMODERN = modern;
  // This comes after XMODERN is set, so a row that changed XMODERN here would override the mode
  // asked for.
  if (configure) configure(test.run.options);
  SourceFileRecord& file = test.run.sources.FindOrAddSourceFile("main.lsp");
  ::testing::internal::CaptureStdout();
  // Both scans read the same text and share the same tables, so the second finds the items the
  // first declared. Resetting the position afterwards lets each scan start without the other's
  // file and line.
  for (bool firstScan : {true, false}) {
    test.run.position.file = &file;
    test.run.position.path = file.directory + file.name;
    test.run.reader.scanText(text, firstScan);
    test.run.position = SourcePosition{};
  }
  Analysed result;
  std::string messages = ::testing::internal::GetCapturedStdout();
  const std::string prefix = file.directory + file.name;
  // Takes the path out wherever it stands, so the expected texts need not know the folder:
  // C:/WORK/MAIN.LSP(2): becomes (2):, and the site of a first definition <C:/WORK/MAIN.LSP, 1>
  // becomes <, 1>.
  for (std::size_t at; (at = messages.find(prefix)) != std::string::npos;) messages.erase(at, prefix.size());
  result.messages = messages;

  std::vector<const ItemRecord*> items;
  for (const auto& chain : test.run.items.buckets())
    for (const ItemRecord* item : chain) items.push_back(item);
  // Bucket order follows the hash, so the items are sorted to give a result that can be read and
  // compared.
  std::sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->name < b->name; });
  for (const ItemRecord* item : items) {
    if (!result.items.empty()) result.items += ' ';
    // Both statuses are joined because a call sets the called bit in the definition and not in the
    // item; from the item alone C could be missing.
    result.items += item->name + ':' + statusLetters(item->status | item->definition->status) + '(';
    bool first = true;
    // Callees come in call order and repeat: five calls of g give (g g g g g).
    for (const ElementRecord& element : item->definition->callees) {
      if (!first) result.items += ' ';
      result.items += element.called->name;
      first = false;
    }
    result.items += ')';
  }
  return result;
}

// One source with the results expected from both modes. configure runs in both, so XMODERN is the
// only difference between the two runs of a row; left empty, it changes nothing.
struct Rule {
  const char* rule;
  std::string source;
  Analysed withoutModern;  // without -XMODERN
  Analysed modern;       // with -XMODERN
  std::function<void(RunOptions&)> configure = {};
};

void scheme(RunOptions& options) { options.XSCHEME = true; }

const std::string kUnbalanced = "(3): warning: unexpected EOF - unbalanced parentheses\n";

// In the row for rule 11, (decode-prefix) has no bare definition and so becomes a call of
// sb-assem::decode-prefix, while (other) finds a bare one and pkg:other stays uncalled. When
// adding a row with UTF-8 bytes, mind that a \x escape takes in all hex digits after it: \x80z is
// fine, but \x80a would be read as one number. The rule text is only a label for failures.
const Rule kRules[] = {
    {"1: |...| escapes", "(defun |a;b| () 1)\n(defun f () (|a;b|))\n",
     // ";" starts a comment: the first name is "|a", the rest of each line is lost.
     {"|a:DC(|a)", kUnbalanced + kUnbalanced},
     {"f:D(|a;b|) |a;b|:DC()", ""}},
    {"2: backslash escapes", "(defun my\\(odd () 1)\n(defun f () (my\\(odd))\n",
     {"my\\:DC(my\\)", kUnbalanced + kUnbalanced},
     {"f:D(my\\(odd) my\\(odd:DC()", ""}},
    {"3: character literals", "(defun f () (g #\\M-\\) ?\\M-\\) #\\) ?\\( #\\space))\n(defun g (x) x)\n",
     // "#\M" and "?\M" end before "-\": the ")" after them closes the lists early.
     {"f:D()", ""},
     {"f:D(g) g:DC()", ""}},
    {"4: nested block comments", "#| a #| b |# (defun hidden () 1) |#\n(defun f () 1)\n",
     {"f:D() hidden:D()",
      "(1): warning: nested comment (starting at line 1)\n(1): warning: nested comment (starting at line 1)\n"},
     {"f:D()", ""}},
    {"5: #; skips a datum", "#;(define (old)\n  1)\n(define (f) 1)\n",
     // ";" starts a comment; the depth falls below 0 and every define after it is lost.
     {"", ""},
     {"f:D()", ""},
     scheme},
    {"5: #+ and #- skip the feature expression",
     "(defun debug () 1)\n(defun f () #+(or debug) (g) #-debug (h))\n(defun g () 1)\n(defun h () 1)\n",
     {"debug:DC() f:D(debug g h) g:DC() h:DC()", ""},
     {"debug:D() f:D(g h) g:DC() h:DC()", ""}},
    {"5: #( #s( #hash( #. hold data", "(defun f () (list #(g) #s(point g) #hash((k . g)) #.(g) (g)))\n(defun g () 1)\n",
     {"f:D(g g g g g) g:DC()", ""},
     {"f:D(g) g:DC()", ""}},
    {"6: quote and backquote are symbols", "(defun f (x) (function g) (quote g) quote)\n(defun g () 1)\n",
     // The word quote hides the ")" after it, so the depth reaches 0 unseen: g is lost.
     {"f:D()", ""},
     {"f:D(g) g:DC()", ""}},
    {"7: UTF-8 names", "(defun \xE2\x88\x80-proj () 1)\n(defun \xE2\x88\x83-proj () 2)\n(defun f () (\xE2\x88\x80-proj))\n",
     {"-proj:DC() f:D(-proj)", "(2): warning: function '-proj' redefinition, first definition in <, 1>\n"},
     {"f:D(\xE2\x88\x80-proj) \xE2\x88\x80-proj:DC() \xE2\x88\x83-proj:D()", ""}},
    {"7: a malformed sequence is as before", "(defun a\x80z () 1)\n(defun b\xE2\x88z () 1)\n",
     {"a:D() b:D()", "(1): warning: unknown/illegal character '0x80'\n(2): warning: unknown/illegal character '0xe2'\n"
                     "(2): warning: unknown/illegal character '0x88'\n"},
     {"a:D() b:D()", "(1): warning: unknown/illegal character '0x80'\n(2): warning: unknown/illegal character '0xe2'\n"
                     "(2): warning: unknown/illegal character '0x88'\n"},
     [](RunOptions& options) { options.charwarn = true; }},
    {"8: SCHEME brackets", "(define (f x)\n  (let ([y x]) (g y]))\n(define (g z) z)\n",
     // "[y" and "y]" are symbols; f's body runs to the end of the file and holds g.
     {"f:D(g) g:DC()", "(4): warning: unexpected EOF - unbalanced parentheses\n"
                       "(4): warning: unexpected EOF - unbalanced parentheses\n"},
     {"f:D(g) g:DC()", "(2): warning: mismatched ']' - ')' expected\n"},
     scheme},
    {"9: depth never below 0", "(defun f () 1))\n(defun g () (f))\n(defun h ()\n",
     {"f:D()", ""},
     {"f:DC() g:D(f) h:D()", "(1): warning: unexpected ')' - unbalanced parentheses\n"
                             "(4): warning: unexpected EOF - unbalanced parentheses (list opened at line 3)\n"
                             "(4): warning: unexpected EOF - unbalanced parentheses (list opened at line 3)\n"}},
    {"10: LISP definitions at any depth",
     "(progn\n  (defun f () (g))\n  (eval-when (:compile-toplevel) (cl:defmacro m () 1)))\n(defun g ()\n"
     "  (defun inner () (f))\n  (f))\n(defun (setf foo) (v) v)\n(defsubst s () 1)\n(cl-defmacro cm () 1)\n",
     {"g:D()", ""},
     {"(setf foo):D() cm:DM() f:DC(g) g:DC(f) inner:D(f) m:DM() s:D()", ""}},
    {"11: bare names call prefixed definitions",
     "(defun sb-assem::decode-prefix () 1)\n(defun f () (decode-prefix) (other))\n(defun pkg:other () 2)\n"
     "(defun other () 3)\n",
     {"f:D(other) other:DC() pkg:other:D() sb-assem::decode-prefix:D()", ""},
     {"f:D(sb-assem::decode-prefix other) other:DC() pkg:other:D() sb-assem::decode-prefix:DC()", ""}},
    {"12: define only as the first element", "(define (f x) (g define x))\n(define (g a b) a)\n",
     {"f:D(g) g:DC() x:D()", ""},
     {"f:D(g) g:DC()", ""},
     scheme},
    {"12: curried defines", "(define ((adder a) b) (+ a b))\n(define (k) (adder 1))\n",
     {"k:D()", ""},
     {"adder:DC() k:D(adder)", ""},
     scheme},
    {"12: the kin of define",
     "(define* (f #:optional x) (m x))\n(define-public (p) 1)\n(define-syntax-rule (m a) (p))\n"
     "(define-macro (dm) 1)\n(define-integrable (i) 1)\n(define-inline (n) 1)\n",
     {"", ""},
     {"dm:DM() f:D(m) i:D() m:DMC(p) n:D() p:DC()", ""},
     scheme},
    {"12: data lists and macro templates hold no definitions",
     "(define-module (m) #:re-export (define quote lambda if))\n"
     "(define-syntax def (syntax-rules () ((_ name) (define (name) 1))))\n(define (f) (if #t 1 2))\n"
     "(define (g x) (case x ((define quote lambda cond) 1)))\n(define (h) (cond (#t 1)))\n",
     {"cond:DC() f:D(if) g:D() h:D(cond) if:DC() name:D()", ""},
     {"def:DM() f:D() g:D() h:D()", ""},
     scheme},
    {"10: a definition is never the first element of a list", "(defun f (x) (case x ((defun) 1) ((defmacro m) 2)))\n",
     {"f:D()", ""},
     {"f:D()", ""}},
    {"12: with -XLAMBDA, \xCE\xBB is a lambda", "(define (f l) (map (\xCE\xBB (x) (g x)) l))\n(define (g x) x)\n",
     {"f:D(g) g:DC()", ""},
     {"f:D() g:DC() lambda [1]:D(g)", ""},
     [](RunOptions& options) { options.XSCHEME = options.XLAMBDA = true; }},
};

// A failed EXPECT_EQ does not stop the loop, so one run shows every row that is off, and the label
// in the message tells which. The old result is checked as well as the new, so a change to the
// reader that leaks into runs without -XMODERN can show up here.
TEST(ModernReader, EachRuleBesideTheResultWithoutIt) {
  for (const Rule& rule : kRules) {
    Analysed old = analyse(rule.source, false, rule.configure);
    EXPECT_EQ(old.items, rule.withoutModern.items) << "without -XMODERN, rule " << rule.rule;
    EXPECT_EQ(old.messages, rule.withoutModern.messages) << "without -XMODERN, rule " << rule.rule;
    Analysed modern = analyse(rule.source, true, rule.configure);
    EXPECT_EQ(modern.items, rule.modern.items) << "with -XMODERN, rule " << rule.rule;
    EXPECT_EQ(modern.messages, rule.modern.messages) << "with -XMODERN, rule " << rule.rule;
  }
}

}  // namespace
}  // namespace kav
