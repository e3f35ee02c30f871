// Scans on worker threads: whatever the files hold, the run prints the same lines in the same
// order and records the same items, definitions, calls and file figures as scanning one file
// after the other on the run's thread.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/dos_path.h"
#include "tests/support/analysis_rig.h"
#include "tests/support/temp_folder.h"

namespace kav {
namespace {

using testing::AnalysisRig;

class ScansOnWorkers : public testing::TempFolder {
 protected:
  struct Outcome {
    std::string log;     // every line printed, in order
    std::string tables;  // items, definitions, calls and file figures
  };

  // Pass 1 over the files in the order given, then pass 2, with the log taking every line.
  Outcome analyse(const std::vector<std::string>& files, unsigned workers, bool modern = false, bool lambda = false,
                  std::size_t keptBytes = SourceReader::kKeptBytes) {
    Outcome outcome;
    {
      AnalysisRig test;
      test.run.options.XMODERN = modern;
      test.run.options.XLAMBDA = lambda;
      test.run.reader.scanOnWorkers(workers, keptBytes);
      EXPECT_TRUE(test.run.console.OpenLog(false, false));
      for (const std::string& file : files) test.run.reader.scanSourceFile(dos(file));
      test.run.console.ScreenPrint("-- pass 2\n");
      test.run.reader.passTwo();
      EXPECT_TRUE(test.run.console.closeLog());
      outcome.tables = describe(test.run);
    }
    outcome.log = readBytes("KAV.LOG");
    return outcome;
  }

  static std::string describe(testing::AnalysisRun& run) {
    std::ostringstream out;
    for (const auto& bucket : run.items.buckets())
      for (const ItemRecord* item : bucket) {
        out << item->name << " status " << item->status << " definitions " << item->definitionsCount;
        for (const SourceSite& site : item->sites) out << " also " << site.file->name << ":" << site.line;
        const DefinitionRecord* definition = item->definition;
        if (definition != nullptr) {
          out << " at " << (definition->file ? definition->file->name : "-") << ":" << definition->line << " lines "
              << definition->lines << " bytes " << definition->bytes << " comments " << definition->commentBytes
              << " def-status " << definition->status << "\n  calls";
          for (const ElementRecord& call : definition->callees) out << " " << call.called->name << "@" << call.line;
          out << "\n  callers";
          for (const CallerLink& link : definition->callers) out << " " << link.caller->name;
        }
        out << "\n";
      }
    for (const SourceFileRecord* file : run.sources.records())
      out << file->name << " marks " << file->marks << " lines " << file->lines << " comments " << file->commentBytes
          << " functions " << file->functionCount << " redefinitions " << file->redefinitionCount << "\n";
    return out.str();
  }

  static std::string generated(int number) {
    std::ostringstream name;
    name << "G" << number << ".LSP";
    return name.str();
  }
  // As the messages name a file: upper case.
  std::string shown(const std::string& name) const { return platform::upperAscii(dos(name)); }

  void writeProgram() {
    writeBytes("ONE.LSP", "(defun a (x) (b x))\n(defun b (y) (c y) (a y)) ; note\n(defun dup () 1)\n");
    writeBytes("TWO.LSP", "(defun c (z) (a z)) \xff\n(defun dup () 2)\n(defun b () 3)\n\xff(defun e () (dup))\n((\n");
    writeBytes("LONG.LSP", "(defun long () (a))\n(defun " + std::string(3000, 'x') + " ())\n(defun after () (a))\n");
    // A warning for every byte: more than a worker keeps, so the scan is done again in its turn.
    writeBytes("BINARY.LSP", "(defun binary () (a))\n" + std::string(6000, '\xff') + "\n(defun after-binary () (b))\n");
    // Unbalanced: the body scan of pass 2 warns too.
    writeBytes("OPEN.LSP", "(defun open-ended () (a)\n(b)\n");
    writeBytes("FOUR.LSP", "(defmacro m (x) `(a ,x))\n(defun f () (m 1) (c 2) (lambda (q) (e q)))\n\"open\n");
    for (int i = 1; i <= 30; ++i) {
      std::ostringstream text;
      text << "(defun g" << i << " () (a) (dup) (g" << i + 1 << "))\n(defun dup () " << i << ")\n";
      writeBytes(generated(i), text.str());
    }
  }

  // Files named twice, a file that does not exist, a scan stopped by a long symbol, and more
  // files than the workers hold at once.
  std::vector<std::string> files() {
    std::vector<std::string> names{"ONE.LSP", "TWO.LSP", "MISSING.LSP", "LONG.LSP", "ONE.LSP", "BINARY.LSP", "OPEN.LSP", "FOUR.LSP"};
    for (int i = 1; i <= 30; ++i) names.push_back(generated(i));
    names.push_back("TWO.LSP");
    names.push_back("G7.LSP");
    return names;
  }
};

TEST_F(ScansOnWorkers, PrintAndRecordWhatOneThreadDoes) {
  writeProgram();
  struct Case {
    bool modern;
    bool lambda;
  };
  for (const Case& mode : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(::testing::Message() << "modern " << mode.modern << " lambda " << mode.lambda);
    const Outcome alone = analyse(files(), 0, mode.modern, mode.lambda);
    for (unsigned workers : {1u, 2u, 5u}) {
      const Outcome shared = analyse(files(), workers, mode.modern, mode.lambda);
      EXPECT_EQ(alone.log, shared.log) << workers << " workers";
      EXPECT_EQ(alone.tables, shared.tables) << workers << " workers";
    }
    // With no room to keep a text, every scan that prints is done again in its turn.
    const Outcome again = analyse(files(), 3, mode.modern, mode.lambda, 0);
    EXPECT_EQ(alone.log, again.log);
    EXPECT_EQ(alone.tables, again.tables);
  }
}

TEST_F(ScansOnWorkers, KeepEachFilesMessagesInItsPlace) {
  writeProgram();
  const std::string log = analyse(files(), 3).log;
  const std::string two = shown("TWO.LSP");
  auto at = [&](const std::string& text) {
    const std::size_t place = log.find(text);
    EXPECT_NE(place, std::string::npos) << text;
    return place;
  };
  // The redefinitions and the scanner's warnings of a file, in line order, after its
  // processing line and before the next file's.
  const std::size_t processing = at("processing " + two + "\r\n");
  const std::size_t firstIllegal = at(two + "(1): warning: unknown/illegal character '0xff'");
  const std::size_t redefinition = at(two + "(2): warning: function 'dup' redefinition");
  const std::size_t secondIllegal = at(two + "(4): warning: unknown/illegal character '0xff'");
  const std::size_t unbalanced = at(two + "(6): warning: unexpected EOF - unbalanced parentheses");
  const std::size_t missing = at("error opening " + shown("MISSING.LSP"));
  EXPECT_LT(processing, firstIllegal);
  EXPECT_LT(firstIllegal, redefinition);
  EXPECT_LT(redefinition, secondIllegal);
  EXPECT_LT(secondIllegal, unbalanced);
  EXPECT_LT(unbalanced, missing);
  EXPECT_LT(at("error: internal buffer overflow"), at("processing " + shown("FOUR.LSP")));
  EXPECT_LT(at(shown("G30.LSP") + "(2): warning"), at("-- pass 2"));
}

}  // namespace
}  // namespace kav
