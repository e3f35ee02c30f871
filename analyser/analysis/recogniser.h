#pragma once
// What in a source is a definition and what is a call: pass 1 declares the definitions, pass 2
// records the calls of every first definition's body.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analyser/analysis/dialect.h"
#include "analyser/analysis/item_tables.h"
#include "analyser/analysis/scanner.h"

namespace kav {

class Recogniser {
 public:
  // What a scan on another thread leaves for the run's thread, which declares the definitions
  // and records the calls in the order of the files: each definition with the number of
  // console texts kept before it, since declaring may print.
  struct PendingDefinition {
    std::string name;
    std::uint16_t status;
    std::uint32_t line;
    std::size_t keptBefore;
  };
  // The calls of the bodies, in the order found. They are recorded after they are looked up,
  // one after the other: recording a call reads the called item's definition, which a lookup
  // of names spread over a big program rarely finds in the cache, and the scan would wait for
  // each.
  using PendingCalls = std::vector<FoundCall>;
  struct Deferred {
    const std::vector<Console::KeptText>& kept;
    std::vector<PendingDefinition> definitions;
    PendingCalls calls;
  };

  // The file is the one being scanned: definitions found lie in it. The calls are recorded as
  // they are looked up. With a deferred list the scan leaves the item tables as they are and
  // puts its definitions, undeclared, and its calls there.
  Recogniser(Scanner& scanner, ItemTables& items, SourceFileRecord& file, const Dialect& dialect,
             std::uint16_t& lambdaCounter, Deferred* deferred = nullptr);

  // A definition found at the given site: a new item, which takes the name's text, or a
  // redefinition of a known one.
  static void declareDefinition(ItemTables& items, const Dialect& dialect, std::string name, std::uint16_t status,
                                SourceSite site);

  // Runs the pass 1 or the pass 2 recogniser, as the scanner's first-scan flag says.
  void findDefinitions();

 private:
  struct Name {
    bool ended = false;   // the file ended
    bool usable = false;  // a symbol token
    std::string text;
  };

  void passOne();
  // SCHEME without -defmacro: every define at a depth other than 0 is a keyword.
  void schemePassOne();
  void passTwo();
  // -XMODERN: definitions at the head of any list that is not data, at any depth.
  void modernPassOne();
  void modernPassTwo();
  // Every read goes through here: with -XMODERN it follows where definitions cannot be. Kept
  // inline in the token loops, which it is most of.
  [[gnu::always_inline]] int read() {
    if (!dialect_.modern) return scanner_.nextClassicUnquotedToken();
    if (scanner_.nextModernUnquotedToken() < 0) return -1;
    noteModernToken();
    return 1;
  }
  void noteModernToken() {
    // A list that is the first element of a list ("((define ...) ...)", a case clause's data) is
    // no definition. Consulted only at the head of the list just opened.
    if (scanner_.kind() == TokenKind::Parenthesis) operatorList_ = scanner_.atListHead();
    if (dialect_.scheme) followTemplatesAndArguments();
  }
  // -XMODERN: the next token that may matter, as read() would come to it. The tokens before it
  // are passed in a run (plain_runs.h) up to a parenthesis that leaves the depth at stopDepth
  // or the end of the template being read, or a symbol that `wanted` accepts; of them only
  // the parentheses leave a mark here. After a "#:keyword" the next token is read the careful
  // way, since it may open the keyword's argument.
  template <typename Wanted>
  int readModernMattering(int stopDepth, Wanted wanted) {
    if (!afterKeyword_) {
      if (templateDepth_ != 0) stopDepth = std::max(stopDepth, templateDepth_ - 1);
      const Scanner::ModernRunEnd run = scanner_.passModernRun(stopDepth, wanted);
      if (run.passedParenthesis) {
        operatorList_ = run.parenthesisAtHead;
        argumentList_ = false;
      }
      if (run.atToken) {
        noteModernToken();
        return 1;
      }
    }
    return read();
  }
  // -XMODERN: a head symbol that may be a definition keyword or open a template.
  [[gnu::always_inline]] bool mayOpenDefinitionOrTemplate(std::string_view symbol) const {
    return dialect_.mayBeModernKeyword(symbol) || (dialect_.scheme && isTemplateHead(symbol));
  }
  // -XMODERN SCHEME: where a define is no definition.
  void followTemplatesAndArguments() {
    if (templateDepth_ != 0 && scanner_.depth() < templateDepth_) templateDepth_ = 0;
    switch (scanner_.kind()) {
      case TokenKind::Parenthesis:
        // Consulted only at the head of the list just opened.
        argumentList_ = afterKeyword_;
        afterKeyword_ = false;
        return;
      case TokenKind::Symbol:
        afterKeyword_ = false;
        if (templateDepth_ == 0 && scanner_.atListHead() && isTemplateHead(scanner_.token()))
          templateDepth_ = scanner_.depth();
        return;
      default:
        afterKeyword_ = scanner_.token().substr(0, 2) == "#:";
        return;
    }
  }
  // Every head symbol of SCHEME comes here: its length turns most away unread.
  [[gnu::always_inline]] static bool isTemplateHead(std::string_view token) {
    switch (token.size()) {
      case 6: return token == "syntax";
      case 11: return token == "syntax-case" || token == "quasisyntax";
      case 12: return token == "syntax-rules";
      case 18: return token == "define-syntax-rule";
      default: return false;
    }
  }
  // The status a definition keyword at this place gives, or 0.
  std::uint16_t definitionStatus() const {
    // Inside a template, but not its own head ("(define-syntax-rule (name ...) ...)").
    const bool inTemplate = templateDepth_ != 0 && scanner_.depth() > templateDepth_;
    if (!scanner_.atListHead() || operatorList_ || inTemplate || argumentList_) return 0;
    return dialect_.keywordStatus(scanner_.token());
  }
  Name readName();
  bool skipToTopLevel();
  void declareDefinition(const std::string& name, std::uint16_t status);
  bool definedHere(const ItemRecord& item) const;
  SourceSite here() const { return SourceSite{&file_, scanner_.line()}; }
  // False when the file ended inside the body.
  bool parseBody(ItemRecord& item);
  ItemRecord* calledItem(std::string_view token, ItemRecord* openingItem, ItemRecord* closingItem) const;
  // The symbols of the bodies that may call items, in the order found, looked up once the scan
  // is done: each lookup reads memory spread over all names, and looked up one after the other,
  // the names are fetched side by side, not while the scan waits. A symbol that does not
  // stand in the text is looked up at once.
  struct CallSite {
    ItemRecord* caller;
    ItemRecord* called;  // null until looked up
    const char* name;    // in the text
    std::uint32_t length;
    std::uint32_t line;
    std::uint64_t hash;
  };
  // A symbol of a body that stands where it is in the text, which may name an item.
  void noteCallSite(ItemRecord& caller, std::string_view symbol, std::uint32_t line) {
    const std::uint64_t hash = ItemTables::calledNameHash(symbol);
    if (items_.mayBeCalled(hash))
      addSite(CallSite{&caller, nullptr, symbol.data(), static_cast<std::uint32_t>(symbol.size()), line, hash});
  }
  // The sites are looked up in parts of a few thousand, as the scan goes: a list of all the
  // sites of a big file would take memory that the run has not touched yet, each page of it at
  // the cost of a fault, where a part's list, once freed, serves the next scan on the thread.
  void addSite(const CallSite& site) {
    sites_.push_back(site);
    if (sites_.size() == kSitesAtOnce) listCalls();
  }
  static constexpr std::size_t kSitesAtOnce = std::size_t{1} << 12;
  // Looks up the names of the sites noted and lists their calls.
  void listCalls();

  Scanner& scanner_;
  ItemTables& items_;
  SourceFileRecord& file_;
  Dialect dialect_;
  std::uint16_t& lambdaCounter_;
  Deferred* deferred_;
  // The calls looked up and not yet recorded: the deferred list's, or a part's on this thread.
  PendingCalls ownCalls_;
  PendingCalls& calls_;
  std::vector<CallSite> sites_;

  // -XMODERN SCHEME: the depth of the macro template being read (0 outside), where a define is
  // template text; whether the last token was a "#:keyword" and whether the list last opened
  // is such a keyword's argument, which is an expression and no definition.
  int templateDepth_ = 0;
  bool operatorList_ = false;
  bool afterKeyword_ = false;
  bool argumentList_ = false;
};

}  // namespace kav
