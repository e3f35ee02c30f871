// Definitions and calls: the pass 1 and pass 2 recognisers over a source text.

#include <gtest/gtest.h>

#include "analyser/analysis/source_reader.h"
#include "tests/support/analysis_rig.h"

namespace kav {
namespace {

using testing::AnalysisRig;

// Runs a Lisp or Scheme text through both passes of the reader and checks what is left in the
// shared run state: items, definition records, callee lists and the counts of the source file.
// Each test has its own rig, and options, links and external names have to be set before analyse
// is called, because the passes read them as they go. Pass 1 declares the names and pass 2 ties
// calls to them, so a call may stand before the definition it means. Tests that expect warnings or
// errors capture standard output around the call.
class Recognise : public ::testing::Test {
 protected:
  // Both passes over one file, the way the run reads it.
  void analyse(const std::string& text, const std::string& name = "main.lsp") {
    SourceFileRecord& file = test.run.sources.FindOrAddSourceFile(name);
    // The pass with true must come first: in "(defun f (x) (g x))" followed by the definition of
    // g, the call is only known as one once g has been declared.
    for (bool firstScan : {true, false}) {
      test.run.position.file = &file;
      test.run.position.path = file.directory + file.name;
      test.run.reader.scanText(text, firstScan);
      // Cleared after each pass, so no place in this file carries over into the next pass or into
      // later work of the run.
      test.run.position = SourcePosition{};
    }
  }
  ItemRecord* item(const std::string& name) { return test.run.items.findItem(name); }
  // Gives the called names in the order of the calls, with repeats kept. A missing item yields a
  // marker naming it, so the comparison fails readably instead of following a null pointer. The
  // item must have a definition.
  std::vector<std::string> callees(const std::string& name) {
    std::vector<std::string> names;
    if (item(name) == nullptr) return {"<no item " + name + ">"};
    for (const ElementRecord& element : item(name)->definition->callees) names.push_back(element.called->name);
    return names;
  }
  RunOptions& options() { return test.run.options; }

  AnalysisRig test;
};

using Names = std::vector<std::string>;

TEST_F(Recognise, LispDefunsAndTheirCalls) {
  analyse("(defun f (x)\n  (g x)\n  (f))\n(defmacro g (y) y)\n");
  ASSERT_NE(item("f"), nullptr);
  EXPECT_EQ(item("f")->status, kDefinedStatus);
  EXPECT_EQ(item("f")->definition->line, 1u);
  // The called mark is looked for on the definition record; the item status of f checked above
  // stays plain defined although f calls itself.
  EXPECT_EQ(item("g")->definition->status, kDefinedStatus | kMacroStatus | kCalledStatus);
  EXPECT_EQ(item("g")->definition->line, 4u);
  EXPECT_EQ(callees("f"), (Names{"g", "f"}));
  EXPECT_EQ(item("x"), nullptr);  // names that are not functions are no calls
  EXPECT_EQ(test.run.sources.records().front()->functionCount, 2u);
}

TEST_F(Recognise, LispKeywordsOnlyAtTheHeadOfTopLevelForms) {
  // Four near misses and one hit: upper case DEFUN, a defun inside progn and one behind a doubled
  // parenthesis declare nothing, and d shows that the reader is back at top level afterwards.
  analyse("(DEFUN a () 1)\n(progn (defun b () 1))\n((defun c () 1))\n(defun d () 1)");
  EXPECT_EQ(item("a"), nullptr);
  EXPECT_EQ(item("b"), nullptr);
  EXPECT_EQ(item("c"), nullptr);
  EXPECT_NE(item("d"), nullptr);
}

TEST_F(Recognise, WhatCountsAsACall) {
  // Of the eight mentions of g in the body only two count. The quoted list, the quote form, the
  // string, the comment and the whole backquoted list, its ,g included, are passed over.
  analyse("(defun f () '(g) (quote g) \"g\" ; g\n #'g `(g ,g) (list g))\n(defun g () 1)");
  EXPECT_EQ(callees("f"), (Names{"g", "g"}));  // after #' and as an argument
}

TEST_F(Recognise, BodyFigures) {
  // The body starts after the name; it ends at the ")" that closes the form.
  analyse("(defun f ()\n  ; note\n  (g))\n(defun g () 1)");
  const DefinitionRecord& f = *item("f")->definition;
  // Two line feeds lie between the name and the closing parenthesis, which gives 2.
  EXPECT_EQ(f.lines, 2u);
  EXPECT_EQ(f.commentBytes, 6u);
  // From after the blank that ended the name (the scanner had read it) to the closing ")".
  EXPECT_EQ(f.bytes, std::string(" ()\n  ; note\n  (g))").size() - 1);
  EXPECT_EQ(item("g")->definition->lines, 1u);  // a one-line body counts 1
}

TEST_F(Recognise, SchemeDefinesAtAnyDepthAndInnerBodies) {
  options().XSCHEME = true;
  analyse("(define (h) 1)\n(define (f a)\n  (define (g b) (h))\n  (g a))\n(define x 5)\n(define (u) x)\n"
          "(begin (define (v) (h)))");
  EXPECT_EQ(callees("g"), Names{"h"});
  // The inner define is no call of f, and the call of h inside it belongs to g; only (g a) is left
  // for f.
  EXPECT_EQ(callees("f"), Names{"g"});
  EXPECT_EQ(item("g")->definition->line, 3u);  // the line where the parameter list ends
  // A plain variable is an item too, which is why the mere mention of x in the body of u counts as
  // a call below.
  EXPECT_EQ(item("x")->status, kDefinedStatus);
  EXPECT_EQ(callees("u"), Names{"x"});
  ASSERT_NE(item("v"), nullptr);
  EXPECT_TRUE(callees("v").empty());  // inside begin: declared, never analysed
}

TEST_F(Recognise, SchemeDefmacroOnlyWhenAsked) {
  options().XSCHEME = true;
  analyse("(defmacro m (x) x)\n(defun d () 1)");
  EXPECT_EQ(item("m"), nullptr);
  EXPECT_EQ(item("d"), nullptr);
  // A fresh rig keeps the items of the first text out of this check. Pass 1 alone is enough here,
  // since it already sets the defined and macro marks.
  AnalysisRig other;
  other.run.options.XSCHEME = other.run.options.defmacro = true;
  SourceFileRecord& file = other.run.sources.FindOrAddSourceFile("m.scm");
  other.run.position.file = &file;
  other.run.reader.scanText("(defmacro m (x) x)", true);
  EXPECT_EQ(other.run.items.findItem("m")->status, kDefinedStatus | kMacroStatus);
}

TEST_F(Recognise, CurriedSchemeDefineDeclaresNothing) {
  options().XSCHEME = true;
  // Where the name should stand there is a "(", which must not become an item itself; k after it
  // shows that the reader finds the next form.
  analyse("(define ((adder a) b) (+ a b))\n(define (k) 1)");
  EXPECT_EQ(item("("), nullptr);
  EXPECT_EQ(item("adder"), nullptr);
  EXPECT_NE(item("k"), nullptr);
}

TEST_F(Recognise, LambdaFormsBecomeFunctions) {
  options().XLAMBDA = true;
  // Lambda forms are numbered in the order they open: the one in f is 1, the outer one in k is 2
  // and the inner one is 3. None is listed as a callee of the body around it.
  analyse("(defun f (l)\n  (mapcar (lambda (x) (g x)) l)\n  (h))\n(defun g (x) x)\n(defun h () 1)\n"
          "(defun k () (lambda () (lambda () (g))))");
  ItemRecord* first = item("lambda [1]");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->status, kDefinedStatus);
  EXPECT_EQ(first->definition->line, 2u);
  EXPECT_EQ(callees("lambda [1]"), Names{"g"});
  EXPECT_EQ(callees("f"), Names{"h"});  // the body goes on after the lambda form
  EXPECT_EQ(callees("lambda [3]"), Names{"g"});
  EXPECT_TRUE(callees("lambda [2]").empty());
  EXPECT_TRUE(callees("k").empty());
}

TEST_F(Recognise, DeeplyNestedLambdasStayOffTheMachineStack) {
  options().XLAMBDA = true;
  std::string text = "(defun f () ";
  // Numbers grow inwards, so the innermost form, the only one holding a call, is number 60000. The
  // extra ")" below closes the defun.
  for (int i = 0; i < 60000; ++i) text += "(lambda () ";
  text += "(f)";
  text += std::string(60000, ')') + ")";
  analyse(text);
  EXPECT_EQ(callees("lambda [60000]"), Names{"f"});
}

TEST_F(Recognise, LineNumbersBeyondSixteenBits) {
  std::string text(70000, '\n');
  text += "(defun f ()\n  (g))\n(defun g () 1)\n";
  analyse(text);
  EXPECT_EQ(item("f")->definition->line, 70001u);
  EXPECT_EQ(item("f")->definition->callees.at(0).line, 70002u);
  EXPECT_EQ(item("g")->definition->line, 70003u);
  EXPECT_EQ(test.run.sources.records().front()->lines, 70004u);
}

// The calls of a body are looked up in parts of many thousands: every call counts, in its
// order and with its line, across the parts.
TEST_F(Recognise, EveryCallOfAVeryLongBodyInOrder) {
  constexpr int kCalls = 140000;
  std::string text = "(defun f ()\n";
  for (int i = 0; i < kCalls; ++i) text += i % 7 == 3 ? " (h)\n" : i % 2 ? " (g x)\n" : " (unknown g)\n";
  text += ")\n(defun g (x) x)\n(defun h () 1)\n";
  analyse(text);
  const std::vector<ElementRecord>& calls = item("f")->definition->callees;
  ASSERT_EQ(calls.size(), static_cast<std::size_t>(kCalls));
  for (int i = 0; i < kCalls; ++i) {
    ASSERT_EQ(calls[i].called->name, i % 7 == 3 ? "h" : "g") << i;
    ASSERT_EQ(calls[i].line, static_cast<std::uint32_t>(i + 2)) << i;
  }
}

TEST_F(Recognise, CallsBeforeASymbolTooLongCount) {
  ::testing::internal::CaptureStdout();
  // Both names are declared before the long symbol stops the scan, and the calls gathered up to
  // that point must still be recorded.
  analyse("(defun g () 1)\n(defun f ()\n (g) (f)\n " + std::string(Scanner::kTokenBuffer, 's') + ")\n");
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(callees("f"), (Names{"g", "f"}));
}

TEST_F(Recognise, OnlyTheFirstDefinitionsBodyIsAnalysed) {
  ::testing::internal::CaptureStdout();
  analyse("(defun f () (g))\n(defun f () (h))\n(defun g () 1)\n(defun h () 1)");
  // The warning appears once although the text is read twice.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "C:/WORK/MAIN.LSP(2): warning: function 'f' redefinition, first definition in <C:/WORK/MAIN.LSP, 1>\n");
  EXPECT_EQ(callees("f"), Names{"g"});
  EXPECT_EQ(item("f")->definitionsCount, 2u);
  EXPECT_EQ(test.run.sources.records().front()->redefinitionCount, 1u);
}

TEST_F(Recognise, ExternalAndLinkedNames) {
  options().externalNames.add("ext");
  // Linked names share one definition record, yet a call is listed under the name the body used.
  test.run.reader.linkDefinition("alias", "target");
  test.run.reader.declareExternals(options().externalNames);
  analyse("(defun f () (ext) (alias) (target))");
  ItemRecord* ext = item("ext");
  EXPECT_EQ(ext->definition->status, kExternalStatus | kCalledStatus);
  EXPECT_EQ(ext->definition->file->directory, kUserDefinedPlace);
  EXPECT_EQ(ext->definition->line, 0u);
  EXPECT_EQ(item("alias")->definition, item("target")->definition);
  EXPECT_EQ(callees("f"), (Names{"ext", "alias", "target"}));
  // Declaring the externals empties the list it was given.
  EXPECT_TRUE(options().externalNames.empty());
}

}  // namespace
}  // namespace kav
