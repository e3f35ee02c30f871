#include "analyser/analysis/recogniser.h"

#include <cstdio>
#include <vector>

namespace kav {

std::uint16_t Dialect::keywordStatus(std::string_view token) const {
  if (scheme) {
    if (token == "define") return kDefinedStatus;
    if (defmacro && token == "defmacro") return kDefinedStatus | kMacroStatus;
    return 0;
  }
  if (token == "defun") return kDefinedStatus;
  if (token == "defmacro") return kDefinedStatus | kMacroStatus;
  return 0;
}

Recogniser::Recogniser(Scanner& scanner, ItemTables& items, SourceFileRecord& file, const Dialect& dialect,
                       std::uint16_t& lambdaCounter)
    : scanner_(scanner), items_(items), file_(file), dialect_(dialect), lambdaCounter_(lambdaCounter) {}

void Recogniser::findDefinitions() {
  if (scanner_.firstScan())
    passOne();
  else
    passTwo();
}

bool Recogniser::definedHere(const ItemRecord& item) const {
  const DefinitionRecord& definition = *item.definition;
  return definition.file == &file_ && definition.line == scanner_.line();
}

// The name after a keyword; in SCHEME "(define (name args...) ...)" names the function too.
Recogniser::Name Recogniser::readName() {
  Name name;
  if (scanner_.nextUnquotedToken() < 0) {
    name.ended = true;
    return name;
  }
  if (dialect_.scheme && scanner_.kind() == TokenKind::Parenthesis && scanner_.token() == "(") {
    if (scanner_.nextUnquotedToken() < 0) {
      name.ended = true;
      return name;
    }
    // Only a symbol names the function: "(define ((curried a) b) ...)" declares nothing.
    name.usable = scanner_.kind() == TokenKind::Symbol;
    name.text = std::string(scanner_.token());
    const int parameterDepth = scanner_.depth();
    while (scanner_.depth() >= parameterDepth) {
      if (scanner_.nextUnquotedToken() < 0) {
        name.ended = true;
        return name;
      }
    }
    return name;
  }
  name.usable = scanner_.kind() == TokenKind::Symbol;
  name.text = std::string(scanner_.token());
  return name;
}

bool Recogniser::skipToTopLevel() {
  while (scanner_.depth() != 0)
    if (scanner_.nextUnquotedToken() < 0) return false;
  return true;
}

void Recogniser::passOne() {
  for (;;) {
    do {
      if (scanner_.nextUnquotedToken() < 0) return;
    } while (scanner_.depth() == 0);
    if (!(dialect_.scheme && scanner_.token() == "define"))
      if (scanner_.nextUnquotedToken() < 0) return;
    const std::uint16_t status = dialect_.keywordStatus(scanner_.token());
    if (status != 0) {
      Name name = readName();
      if (name.ended) return;
      if (name.usable) {
        if (ItemRecord* known = items_.findItem(name.text))
          items_.recordRedefinition(*known, here());
        else
          items_.declareItem(name.text, status, here());
      }
    }
    if (!dialect_.scheme && !skipToTopLevel()) return;
  }
}

void Recogniser::passTwo() {
  for (;;) {
    do {
      if (scanner_.nextUnquotedToken() < 0) return;
    } while (scanner_.depth() == 0);
    if (scanner_.nextUnquotedToken() < 0) return;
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

// Bodies nest (lambda forms, inner defines); an explicit stack keeps deep nesting off the
// machine stack.
void Recogniser::parseBody(ItemRecord& outermost) {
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
  };

  // Parentheses are the commonest tokens; whether they name items cannot change inside a body.
  ItemRecord* const openingItem = items_.findItem("(");
  ItemRecord* const closingItem = items_.findItem(")");

  begin(outermost);
  while (!open.empty()) {
    if (scanner_.nextUnquotedToken() < 0) return endAll();
    if (scanner_.depth() < open.back().depth) {
      end();
      continue;
    }
    std::string_view token = scanner_.token();
    if (dialect_.lambda && token == "lambda") {
      ++lambdaCounter_;
      char name[32];
      std::snprintf(name, sizeof name, "lambda [%u]", static_cast<unsigned>(lambdaCounter_));
      begin(items_.declareItem(name, kDefinedStatus, here()));
      continue;
    }
    if (dialect_.scheme && token == "define") {
      Name name = readName();
      if (name.ended) return endAll();
      if (!name.usable) continue;
      ItemRecord* inner = items_.findItem(name.text);
      if (inner != nullptr && definedHere(*inner)) begin(*inner);
      continue;
    }
    ItemRecord* called = scanner_.kind() != TokenKind::Parenthesis ? items_.findItem(token)
                         : token[0] == '('                       ? openingItem
                                                                 : closingItem;
    if (called != nullptr) items_.addCallElement(*open.back().item, *called, scanner_.line());
  }
}

}  // namespace kav
