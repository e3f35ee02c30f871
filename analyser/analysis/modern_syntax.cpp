// The scanner's reading of today's LISP and SCHEME (-XMODERN): escaped symbols, character
// literals in full, nested block comments, datum comments and feature expressions, the "#"
// forms whose datum is data, UTF-8 names, SCHEME's brackets and a depth that never goes below 0.

#include <cstring>

#include "analyser/analysis/plain_runs.h"
#include "analyser/analysis/scanner.h"
#include "platform/dos_path.h"

namespace kav {

namespace {

constexpr char kQuote = '\'';
constexpr char kBackquote = '`';

}  // namespace

bool Scanner::startsWellFormedUtf8(int lead) {
  const int following = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  // Past the end of the text stand bytes that no sequence continues with.
  // The second byte's range also turns away overlong forms, surrogates and values past U+10FFFF.
  unsigned low = 0x80, high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  if (next_[0] < low || next_[0] > high) return false;
  for (int i = 1; i < following; ++i)
    if (next_[i] < 0x80 || next_[i] > 0xBF) return false;
  utf8Following_ = following;
  return true;
}

void Scanner::readModernSymbol(int c) {
  kind_ = TokenKind::Symbol;
  for (;;) {
    store(c);
    if (c == '|') {
      // Everything up to the next unescaped "|" belongs to the symbol.
      for (;;) {
        c = readChar();
        if (c == kEndMark) return;
        store(c);
        if (c == '\\') {
          c = readChar();
          if (c == kEndMark) return;
          store(c);
        } else if (c == '|') {
          break;
        }
      }
    } else if (c == '\\') {
      c = readChar();
      if (c == kEndMark) return;
      store(c);
    }
    copyPlainRun(modernPlain_);
    c = readChar();
    if (modernEnds_[c + 1]) {
      unreadChar(c);
      return;
    }
  }
}

// After "#\" or "?": the first character whatever it is, then the rest of a name ("space",
// "x41", "M-\)", "C-x", "^?"), a backslash taking the character after it along. After "?" a
// first backslash escapes too ("?\("); after "#\" it is the character itself ("#\\").
void Scanner::readCharacterName(int c, bool firstEscapes) {
  store(c);
  if (c == kEndMark) return;
  if (c == '\\' && firstEscapes) {
    c = readChar();
    store(c);
    if (c == kEndMark) return;
  }
  for (;;) {
    c = readChar();
    if (modernEnds_[c + 1]) {
      unreadChar(c);
      return;
    }
    store(c);
    if (c == '\\') {
      c = readChar();
      store(c);
      if (c == kEndMark) return;
    }
  }
}

int Scanner::skipNestedComment() {
  const std::uint32_t startLine = position_.line;
  unsigned open = 1;
  int c = readChar();
  for (;;) {
    if (c == kEndMark) return unterminatedComment(startLine);
    int next = readChar();
    if (c == '|' && next == '#') {
      if (--open == 0) return 1;
      next = readChar();
    } else if (c == '#' && next == '|') {
      ++open;
      next = readChar();
    }
    c = next;
  }
}

// The forms after "#". Returns 0 when a block comment was skipped and the scan goes on.
int Scanner::readDispatch() {
  store('#');
  kind_ = TokenKind::Other;
  int c = readChar();
  switch (c) {
    case kQuote:
      store(c);
      return 1;
    case '\\':
      store(c);
      readCharacterName(readChar(), false);
      return 1;
    case '|':
      if (skipNestedComment() < 0) return endOfFileToken();
      return 0;
    case '(':
      // A vector: the list that follows is data.
      unreadChar(c);
      hidesDatum_ = true;
      return 1;
    case '.':
      store(c);
      hidesDatum_ = true;
      return 1;
    case ';':
      if (!dialect_.scheme) break;
      store(c);
      hidesDatum_ = skipsDatum_ = true;
      return 1;
    case '+':
    case '-':
      // The feature expression is skipped; the form after it is read as present.
      if (dialect_.scheme) break;
      store(c);
      hidesDatum_ = skipsDatum_ = true;
      return 1;
    default:
      break;
  }
  if (modernEnds_[c + 1]) {
    unreadChar(c);
    return 1;
  }
  // A word: "#t", "#x1F", "#:name", "#1#"; before a list ("#s(", "#hash(", "#2A(", "#u8(") the
  // list is data.
  readModernSymbol(c);
  kind_ = TokenKind::Other;
  c = readChar();
  if (c == '(' || (dialect_.scheme && c == '[')) hidesDatum_ = true;
  unreadChar(c);
  return 1;
}

int Scanner::nextModernToken() {
  hidesDatum_ = skipsDatum_ = false;
  for (;;) {
    startToken();
    skipPassedOnBlanks();
    if (modernStarts_[*next_] && takeSymbolInPlace(modernPlain_, modernEnds_)) {
      kind_ = TokenKind::Symbol;
      return 1;
    }
    int c = readPastBlanksAndComment();
    if (c != kEndMark && modernPlain_[c] && c != '?' && c != '#') {
      readModernSymbol(c);
      return 1;
    }
    switch (c) {
      case kEndMark:
        return endOfFileToken();
      case '[':
      case ']':
        if (!dialect_.scheme) break;
        [[fallthrough]];
      case '(':
      case ')':
        parenthesis_ = static_cast<char>(c);
        store(c == '[' || c == '(' ? '(' : ')');
        kind_ = TokenKind::Parenthesis;
        return 1;
      case '\n':
        continue;
      case '?':
        store(c);
        c = readChar();
        if (c == '(' || c == ')' || c == '\n')
          unreadChar(c);
        else
          readCharacterName(c, true);
        kind_ = TokenKind::Other;
        return 1;
      case '#':
        if (int result = readDispatch(); result != 0) return result;
        continue;
      case kQuote:
      case kBackquote:
        store(c);
        kind_ = TokenKind::Other;
        hidesDatum_ = true;
        return 1;
      case '"':
        return stringToken();
      case ',':
        return punctuationToken(c);
      default:
        break;
    }
    // "|", the backslash and the bytes of UTF-8 start symbols too.
    readModernSymbol(c);
    return 1;
  }
}

void Scanner::openBracket() { bracketDepths_.push_back(depth_); }

// A closer while brackets are open, a stray closer or one of the wrong kind: it must match the
// kind of the innermost open list.
void Scanner::closeModernList() {
  const bool warn = firstScan_ && options_.warnClass1();
  if (depth_ == 0) {
    // A stray closer: the depth stays at 0.
    if (warn) console_.WarningMessage("unexpected '%c' - unbalanced parentheses", parenthesis_);
    return;
  }
  const bool bracketOpen = !bracketDepths_.empty() && bracketDepths_.back() == depth_;
  if (warn && bracketOpen != (parenthesis_ == ']'))
    console_.WarningMessage("mismatched '%c' - '%c' expected", parenthesis_, bracketOpen ? ']' : ')');
  if (bracketOpen) bracketDepths_.pop_back();
  --depth_;
}

// Returns 0 when a ")" came where the datum should be: no datum, and the ")" is the token.
int Scanner::skipDatum() {
  afterOpen_ = false;
  for (int data = 1; data > 0; --data) {
    do {
      if (nextModernSignificantToken() < 0) return -1;
      // "#;" inside skips one more datum; "'" takes the datum after it along as part of this one.
      if (skipsDatum_) ++data;
    } while (hidesDatum_);
    if (kind_ == TokenKind::Parenthesis) {
      if (token_[0] == ')') return 0;
      const int listDepth = depth_;
      auto nothing = [](std::string_view, bool, std::uint32_t) { return false; };
      while (depth_ >= listDepth)
        if (!passPlainModernRun<true>(listDepth - 1, nothing).atToken && nextModernSignificantToken() < 0) return -1;
    }
  }
  return 1;
}

int Scanner::nextModernUnquotedTokenCarefully(bool datumPending) {
  for (;;) {
    if (!datumPending) {
      const bool head = afterOpen_;
      if (nextModernSignificantToken() < 0) return -1;
      afterOpen_ = kind_ == TokenKind::Parenthesis && token_[0] == '(';
      // Quoted, backquoted and "#" data, datum comments, feature expressions, and (quote X).
      if (!hidesDatum_ && !(head && kind_ == TokenKind::Symbol && isQuoteWord())) {
        head_ = head;
        return 1;
      }
    }
    datumPending = false;
    const int skipped = skipDatum();
    if (skipped < 0) return -1;
    if (skipped == 0) {
      // A prefix before ")": the ")" still closes its list.
      head_ = false;
      return 1;
    }
  }
}

}  // namespace kav
