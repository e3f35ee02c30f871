#pragma once
// What in a source is a definition and what is a call: pass 1 declares the definitions, pass 2
// records the calls of every first definition's body.

#include <cstdint>
#include <string>
#include <string_view>

#include "analyser/analysis/dialect.h"
#include "analyser/analysis/item_tables.h"
#include "analyser/analysis/scanner.h"

namespace kav {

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
  // -XMODERN: definitions at the head of any list that is not data, at any depth.
  void modernPassOne();
  void modernPassTwo();
  Name readName();
  bool skipToTopLevel();
  void declareDefinition(const std::string& name, std::uint16_t status);
  bool definedHere(const ItemRecord& item) const;
  SourceSite here() const { return SourceSite{&file_, scanner_.line()}; }
  // False when the file ended inside the body.
  bool parseBody(ItemRecord& item);
  bool opensInnerDefinition(std::string_view token) const;
  ItemRecord* calledItem(std::string_view token, ItemRecord* openingItem, ItemRecord* closingItem) const;

  Scanner& scanner_;
  ItemTables& items_;
  SourceFileRecord& file_;
  Dialect dialect_;
  std::uint16_t& lambdaCounter_;
};

}  // namespace kav
