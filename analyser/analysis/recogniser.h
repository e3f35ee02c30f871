#pragma once
// What in a source is a definition and what is a call: pass 1 declares the definitions, pass 2
// records the calls of every first definition's body.

#include <cstdint>
#include <string>
#include <string_view>

#include "analyser/analysis/item_tables.h"
#include "analyser/analysis/scanner.h"

namespace kav {

// The keywords and switches that make LISP and SCHEME differ.
struct Dialect {
  bool scheme = false;
  bool defmacro = false;  // SCHEME: defmacro is a keyword too
  bool lambda = false;    // lambda forms in bodies become functions of their own

  static Dialect from(const RunOptions& options) { return {options.XSCHEME, options.defmacro, options.XLAMBDA}; }
  // The status a keyword gives, or 0 for no keyword.
  std::uint16_t keywordStatus(std::string_view token) const;
};

class Recogniser {
 public:
  // The file is the one being scanned: definitions found lie in it.
  Recogniser(Scanner& scanner, ItemTables& items, SourceFileRecord& file, const Dialect& dialect,
             std::uint16_t& lambdaCounter);

  // Runs the pass 1 or the pass 2 recogniser, as the scanner's first-scan flag says.
  void findDefinitions();

 private:
  struct Name {
    bool ended = false;   // the file ended
    bool usable = false;  // a symbol token
    std::string text;
  };

  void passOne();
  void passTwo();
  Name readName();
  bool skipToTopLevel();
  bool definedHere(const ItemRecord& item) const;
  SourceSite here() const { return SourceSite{&file_, scanner_.line()}; }
  void parseBody(ItemRecord& item);

  Scanner& scanner_;
  ItemTables& items_;
  SourceFileRecord& file_;
  Dialect dialect_;
  std::uint16_t& lambdaCounter_;
};

}  // namespace kav
