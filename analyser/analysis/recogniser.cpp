#include "analyser/analysis/recogniser.h"

#include <cstdio>
#include <limits>
#include <vector>

#include "analyser/analysis/plain_runs.h"

namespace kav {

Recogniser::Recogniser(Scanner& scanner, ItemTables& items, SourceFileRecord& file, const Dialect& dialect,
                       std::uint16_t& lambdaCounter, Deferred* deferred)
    : scanner_(scanner),
      items_(items),
      file_(file),
      dialect_(dialect),
      lambdaCounter_(lambdaCounter),
      deferred_(deferred),
      calls_(deferred != nullptr ? deferred->calls : ownCalls_) {}

void Recogniser::findDefinitions() {
  if (!scanner_.firstScan()) sites_.reserve(kSitesAtOnce);
  try {
    if (dialect_.modern)
      scanner_.firstScan() ? modernPassOne() : modernPassTwo();
    else
      scanner_.firstScan() ? passOne() : passTwo();
  } catch (const ScanStopped&) {
    // The calls found before the stop count.
    listCalls();
    throw;
  }
  listCalls();
}

void Recogniser::listCalls() {
  constexpr std::size_t kSlotsAhead = 16, kEntriesAhead = 8, kItemsAhead = 16;
  const std::size_t firstCall = calls_.size();
  for (std::size_t i = 0; i < sites_.size(); ++i) {
    if (i + kSlotsAhead < sites_.size() && sites_[i + kSlotsAhead].called == nullptr)
      items_.prefetchCalledSlot(sites_[i + kSlotsAhead].hash);
    if (i + kEntriesAhead < sites_.size() && sites_[i + kEntriesAhead].called == nullptr)
      items_.prefetchCalledEntry(sites_[i + kEntriesAhead].hash);
    const CallSite& site = sites_[i];
    ItemRecord* called = site.called;
    if (called == nullptr) called = items_.findCalledItem(std::string_view(site.name, site.length), site.hash);
    if (called == nullptr) continue;
    // The call's definition is read below: the item is fetched now.
    __builtin_prefetch(called);
    calls_.push_back(FoundCall{site.caller, called, nullptr, site.line});
  }
  sites_.clear();
  for (std::size_t i = firstCall; i < calls_.size(); ++i) {
    if (i + kItemsAhead < calls_.size()) __builtin_prefetch(&calls_[i + kItemsAhead].called->definition);
    calls_[i].calledDefinition = calls_[i].called->definition;
  }
  if (deferred_ == nullptr) {
    items_.addCallElements(calls_);
    calls_.clear();
  }
}

bool Recogniser::definedHere(const ItemRecord& item) const {
  const DefinitionRecord& definition = *item.definition;
  return definition.file == &file_ && definition.line == scanner_.line();
}

// The name after a keyword. In SCHEME "(define (name args...) ...)" names the function too, and
// with -XMODERN so do curried defines, "(define ((name a) b) ...)"; LISP's "(defun (setf name)
// ...)" names the function "(setf name)".
Recogniser::Name Recogniser::readName() {
  Name name;
  auto next = [&] {
    if (read() >= 0) return true;
    name.ended = true;
    name.usable = false;
    return false;
  };
  if (!next()) return name;
  const bool opensList = scanner_.kind() == TokenKind::Parenthesis && scanner_.token() == "(";
  if (!opensList || (!dialect_.scheme && !dialect_.modern)) {
    name.usable = scanner_.kind() == TokenKind::Symbol;
    name.text = std::string(scanner_.token());
    return name;
  }
  if (!dialect_.modern) {
    if (!next()) return name;
    // Only a symbol names the function: "(define ((curried a) b) ...)" declares nothing.
    name.usable = scanner_.kind() == TokenKind::Symbol;
    name.text = std::string(scanner_.token());
    const int parameterDepth = scanner_.depth();
    while (scanner_.depth() >= parameterDepth)
      if (!next()) return name;
    return name;
  }
  const int listDepth = scanner_.depth();
  if (!next()) return name;
  if (dialect_.scheme) {
    while (scanner_.kind() == TokenKind::Parenthesis && scanner_.token() == "(")
      if (!next()) return name;
    name.usable = scanner_.kind() == TokenKind::Symbol;
    name.text = std::string(scanner_.token());
  } else if (scanner_.kind() == TokenKind::Symbol && scanner_.token() == "setf") {
    if (!next()) return name;
    if (scanner_.kind() == TokenKind::Symbol) {
      name.text = "(setf " + std::string(scanner_.token()) + ")";
      if (!next()) return name;
      name.usable = scanner_.depth() < listDepth;
    }
  }
  // The rest of the parameter list, or of the name list.
  while (scanner_.depth() >= listDepth)
    if (!next()) return name;
  return name;
}

bool Recogniser::skipToTopLevel() { return scanner_.skipClassicToTopLevel(); }

void Recogniser::declareDefinition(const std::string& name, std::uint16_t status) {
  if (deferred_ != nullptr)
    deferred_->definitions.push_back(PendingDefinition{name, status, scanner_.line(), deferred_->kept.size()});
  else
    declareDefinition(items_, dialect_, name, status, here());
}

void Recogniser::declareDefinition(ItemTables& items, const Dialect& dialect, std::string name, std::uint16_t status,
                                   SourceSite site) {
  if (ItemRecord* known = items.findItem(name)) {
    items.recordRedefinition(*known, site);
    return;
  }
  ItemRecord& item = items.declareNewItem(std::move(name), status, site);
  // "pkg::name" is also called as "name" where that name is not defined itself.
  if (dialect.modern && !dialect.scheme)
    if (std::string_view bare = Dialect::withoutPackage(item.name); !bare.empty()) items.addBareName(bare, item);
}

void Recogniser::passOne() {
  if (dialect_.scheme && !dialect_.defmacro) return schemePassOne();
  for (;;) {
    do {
      if (scanner_.nextClassicUnquotedToken() < 0) return;
    } while (scanner_.depth() == 0);
    if (!(dialect_.scheme && scanner_.token() == "define"))
      if (scanner_.nextClassicUnquotedToken() < 0) return;
    const std::uint16_t status = dialect_.keywordStatus(scanner_.token());
    if (status != 0) {
      Name name = readName();
      if (name.ended) return;
      if (name.usable) declareDefinition(name.text, status);
    }
    if (!dialect_.scheme && !skipToTopLevel()) return;
  }
}

// The loop of passOne in SCHEME without -defmacro reads tokens in pairs, a first token and a
// keyword candidate; since define is the keyword in either place, and a first token at depth 0
// is passed over whatever it is, every define token at a depth other than 0 is a keyword,
// unless it is part of the name after one. So the tokens between are passed in runs.
void Recogniser::schemePassOne() {
  constexpr int kNoStopDepth = std::numeric_limits<int>::min();
  auto define = [](std::string_view symbol, std::uint32_t) { return symbol == "define"; };
  for (;;) {
    if (!scanner_.passClassicRun(kNoStopDepth, define) && scanner_.nextClassicUnquotedToken() < 0) return;
    if (scanner_.depth() == 0) continue;
    const std::uint16_t status = dialect_.keywordStatus(scanner_.token());
    if (status == 0) continue;
    Name name = readName();
    if (name.ended) return;
    if (name.usable) declareDefinition(name.text, status);
  }
}

void Recogniser::passTwo() {
  for (;;) {
    do {
      if (scanner_.nextClassicUnquotedToken() < 0) return;
    } while (scanner_.depth() == 0);
    if (scanner_.nextClassicUnquotedToken() < 0) return;
    if (dialect_.keywordStatus(scanner_.token()) != 0) {
      Name name = readName();
      if (name.ended) return;
      if (name.usable) {
        ItemRecord* item = items_.findItem(name.text);
        if (item != nullptr && definedHere(*item)) parseBody(*item);
      }
    }
    if (!skipToTopLevel()) return;
  }
}

// -XMODERN: only a symbol at the head of a list may be a keyword or open a template; the
// depth never falls below 0, so no parenthesis ends the runs of the passes.
constexpr int kNoStopDepth = -1;

void Recogniser::modernPassOne() {
  auto wanted = [this](std::string_view symbol, bool head, std::uint32_t) {
    return head && mayOpenDefinitionOrTemplate(symbol);
  };
  for (;;) {
    if (readModernMattering(kNoStopDepth, wanted) < 0) return;
    const std::uint16_t status = definitionStatus();
    if (status == 0) continue;
    Name name = readName();
    if (name.ended) return;
    if (name.usable) declareDefinition(name.text, status);
  }
}

void Recogniser::modernPassTwo() {
  auto wanted = [this](std::string_view symbol, bool head, std::uint32_t) {
    return head && mayOpenDefinitionOrTemplate(symbol);
  };
  for (;;) {
    if (readModernMattering(kNoStopDepth, wanted) < 0) return;
    if (definitionStatus() == 0) continue;
    Name name = readName();
    if (name.ended) return;
    if (!name.usable) continue;
    ItemRecord* item = items_.findItem(name.text);
    if (item != nullptr && definedHere(*item) && !parseBody(*item)) return;
  }
}

ItemRecord* Recogniser::calledItem(std::string_view token, ItemRecord* openingItem, ItemRecord* closingItem) const {
  if (scanner_.kind() == TokenKind::Parenthesis) return token[0] == '(' ? openingItem : closingItem;
  return items_.findCalledItem(token);
}

// Bodies nest (lambda forms, inner definitions); an explicit stack keeps deep nesting off the
// machine stack.
bool Recogniser::parseBody(ItemRecord& outermost) {
  struct Body {
    ItemRecord* item;
    std::uint32_t line;
    std::uint64_t position;
    std::uint32_t commentBytes;
    int depth;
  };
  std::vector<Body> open;
  auto begin = [&](ItemRecord& item) {
    ++file_.functionCount;
    open.push_back(Body{&item, item.definition->line, scanner_.filePosition(), scanner_.commentBytes(),
                        scanner_.depth()});
  };
  auto end = [&] {
    const Body& body = open.back();
    DefinitionRecord& definition = *body.item->definition;
    std::uint32_t lines = scanner_.line() - body.line;
    definition.lines = lines == 0 ? 1 : lines;
    definition.bytes = static_cast<std::uint32_t>(scanner_.filePosition() - body.position);
    definition.commentBytes = scanner_.commentBytes() - body.commentBytes;
    open.pop_back();
  };
  auto endAll = [&] {
    while (!open.empty()) end();
    return false;
  };

  // Parentheses are the commonest tokens; whether they name items cannot change inside a body.
  ItemRecord* const openingItem = items_.findItem("(");
  ItemRecord* const closingItem = items_.findItem(")");
  // Locals: the token loop must not reload the dialect after every call.
  const bool modern = dialect_.modern, scheme = dialect_.scheme, lambda = dialect_.lambda;
  // The tokens of a body that the loop below passes over without a step: a symbol that opens
  // no inner definition nor lambda form (with -XMODERN, that stands at the head of a list), and
  // a parenthesis that names no item and leaves the body open. Runs of them are taken in one
  // loop over the text, which notes the symbols that may call items as it passes them; a run
  // stops at a symbol that matters.
  const bool plainRuns = openingItem == nullptr && closingItem == nullptr;
  auto matters = [&](std::string_view symbol, std::uint32_t line) {
    if ((scheme && symbol == "define") || (lambda && symbol == "lambda")) return true;
    noteCallSite(*open.back().item, symbol, line);
    return false;
  };
  // Inline in the run over the body, as `matters` is: it comes for every symbol.
  auto mattersModern = [&](std::string_view symbol, bool head, std::uint32_t line) __attribute__((always_inline)) {
    if (head && ((lambda && dialect_.isLambda(symbol)) || mayOpenDefinitionOrTemplate(symbol))) return true;
    noteCallSite(*open.back().item, symbol, line);
    return false;
  };

  begin(outermost);
  while (!open.empty()) {
    if (!plainRuns) {
      if (read() < 0) return endAll();
    } else if (modern) {
      if (readModernMattering(open.back().depth - 1, mattersModern) < 0) return endAll();
    } else if (!scanner_.passClassicBodyRun(open.back().depth, matters)) {
      if (scanner_.nextClassicUnquotedToken() < 0) return endAll();
    }
    if (scanner_.depth() < open.back().depth) {
      end();
      continue;
    }
    std::string_view token = scanner_.token();
    // With -XMODERN lambda forms and definitions stand only at the head of a list.
    if (!modern || scanner_.atListHead()) {
      if (lambda && dialect_.isLambda(token)) {
        ++lambdaCounter_;
        char name[32];
        std::snprintf(name, sizeof name, "lambda [%u]", static_cast<unsigned>(lambdaCounter_));
        begin(items_.declareItem(name, kDefinedStatus, here()));
        continue;
      }
      if (modern ? definitionStatus() != 0 : scheme && token == "define") {
        Name name = readName();
        if (name.ended) return endAll();
        if (!name.usable) continue;
        ItemRecord* inner = items_.findItem(name.text);
        if (inner != nullptr && definedHere(*inner)) begin(*inner);
        continue;
      }
    }
    if (ItemRecord* called = calledItem(token, openingItem, closingItem))
      addSite(CallSite{open.back().item, called, nullptr, 0, scanner_.line(), 0});
  }
  return true;
}

}  // namespace kav
