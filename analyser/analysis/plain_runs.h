#pragma once
// The short way over the plain tokens of a source. Blanks, line comments, strings, parentheses
// and symbols whose bytes stand in the text as read char passes them on are taken in one loop
// over the text, without making tokens of them. The loop stops at the first token that its
// caller must see, and before the first byte that needs the careful way (every other token, a
// CR, an illegal byte, the end of the text): what it passes ends exactly where reading token
// after token would, with the same line, comment bytes, depth and file position.

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "analyser/analysis/scanner.h"
#include "platform/dos_path.h"

namespace kav {

// Bytes of a string that need neither a check nor a rule of their own.
inline constexpr std::array<bool, 256> kPlainStringBytes = [] {
  std::array<bool, 256> plain = kPassedOnBytes;
  plain['"'] = plain['\\'] = false;
  return plain;
}();

// The parts of a text that a run takes whole. Each returns the end of its part, or null when
// the part holds a byte that needs the careful way. The text ends with bytes that end every
// part (SourceText), so that no loop needs a test for the end. (Loops over whole registers of
// bytes were measured too: the tokens of real code are too short for them to gain.)
struct PlainText {
  // Blanks and line feeds that read char passes on, counting the lines.
  static const unsigned char* blanks(const unsigned char* p, std::uint32_t& lines) {
    while (kPassedOnBlanks[*p]) lines += *p++ == '\n';
    return p;
  }
  // A line comment from its ";" to the line feed that ends it (left for the blanks), counting
  // its bytes: null when a CR, an illegal byte or the end comes first.
  static const unsigned char* comment(const unsigned char* p, std::uint32_t& commentBytes) {
    const unsigned char* end = p + 1;
    while (kPassedOnBytes[*end] && *end != '\n') ++end;
    if (*end != '\n') return nullptr;
    commentBytes += static_cast<std::uint32_t>(end - p);
    return end;
  }
  // A string from its opening to past its closing double quote, counting its lines; a
  // backslash takes the byte after it along.
  static const unsigned char* string(const unsigned char* p, std::uint32_t& lines) {
    const unsigned char* end = p + 1;
    std::uint32_t stringLines = 0;
    for (;;) {
      while (kPlainStringBytes[*end]) stringLines += *end++ == '\n';
      if (*end == '"') break;
      if (*end != '\\' || !kPassedOnBytes[end[1]]) return nullptr;
      stringLines += end[1] == '\n';
      end += 2;
    }
    lines += stringLines;
    return end + 1;
  }
  // The end of a symbol whose first byte is at p.
  static const unsigned char* symbol(const unsigned char* p, const std::array<bool, 256>& plain) {
    ++p;
    while (plain[*p]) ++p;
    return p;
  }
};

// QUOTE and BACKQUOTE in any case read as the quote and the backquote character.
inline bool isClassicQuoteWord(const unsigned char* p, std::size_t length) {
  const std::string_view word(reinterpret_cast<const char*>(p), length);
  return (length == 5 && platform::equalIgnoringCase(word, "quote")) ||
         (length == 9 && platform::equalIgnoringCase(word, "backquote"));
}

template <bool Data, typename Wanted>
bool Scanner::passPlainClassicRun(int stopDepth, Wanted wanted) {
  resumeInText();
  if (hasPushedBack_) return false;
  const unsigned char* p = next_;
  const unsigned char* symbolEnd = nullptr;  // where the last symbol passed ends
  std::uint32_t lines = 0;
  std::uint32_t commentBytes = 0;
  int depth = depth_;
  auto commit = [&] {
    if (p != next_) lookedAhead_ = p == symbolEnd;
    next_ = p;
    position_.line += lines;
    commentBytes_ += commentBytes;
    depth_ = depth;
  };
  for (;;) {
    const unsigned char c = *p;
    if (kPassedOnBlanks[c]) {
      p = PlainText::blanks(p, lines);
    } else if (c == '(' || c == ')') {
      ++p;
      depth += c == '(' ? 1 : -1;
      if (depth == stopDepth) {
        commit();
        startToken();
        token_[0] = static_cast<char>(c);
        length_ = 1;
        kind_ = TokenKind::Parenthesis;
        return true;
      }
    } else if (kPlainSymbolStarts[c]) {
      const unsigned char* end = PlainText::symbol(p, kPlainSymbolBytes);
      const std::size_t length = static_cast<std::size_t>(end - p);
      // Ended by a byte that read char passes on, short enough for the token buffer.
      if (!kPassedOnBytes[*end] || !kSymbolEnds[*end + 1] || length >= kTokenBuffer) break;
      if (!Data) {
        // The quote words hide the datum after them.
        if (isClassicQuoteWord(p, length)) break;
        if (wanted(std::string_view(reinterpret_cast<const char*>(p), length), position_.line + lines)) {
          const unsigned char* start = p;
          p = end;
          commit();
          startToken();
          tokenText_ = reinterpret_cast<const char*>(start);
          length_ = length;
          lookedAhead_ = true;
          kind_ = TokenKind::Symbol;
          return true;
        }
      }
      p = symbolEnd = end;
    } else if (c == ';') {
      const unsigned char* end = PlainText::comment(p, commentBytes);
      if (end == nullptr) break;
      p = end;
    } else if (c == '"') {
      const unsigned char* end = PlainText::string(p, lines);
      if (end == nullptr) break;
      p = end;
    } else if (Data && (c == '\'' || c == '`')) {
      // Inside quoted data a quote is a token like any other.
      ++p;
    } else if (Data && c == ',' && kPassedOnBytes[p[1]]) {
      p += p[1] == '@' ? 2 : 1;
    } else {
      break;
    }
  }
  commit();
  return false;
}

template <bool Data, bool Scheme, typename Wanted>
Scanner::ModernRunEnd Scanner::passPlainModernRun(int stopDepth, Wanted wanted) {
  constexpr const ModernSymbolBytes& symbols = modernSymbols(Scheme);
  ModernRunEnd run;
  resumeInText();
  if (hasPushedBack_ || utf8Following_ != 0 || depth_ <= stopDepth) return run;
  // The depth never falls below 0, and while a bracket is open a ")" must be checked against
  // it: such a ")" takes the careful way.
  const int closerFloor = bracketDepths_.empty() ? 0 : std::numeric_limits<int>::max();
  // What the tokens passed leave behind, in few registers: the loop is the whole of a pass.
  enum : unsigned {
    kAfterOpen = 1,            // the last token was "("
    kAtHead = 2,               // the last token was the first of a list
    kParenthesisPassed = 4,
    kParenthesisAtHead = 8,    // the last parenthesis passed was the first of a list
    kClosedLast = 16,          // the last parenthesis passed was ")"
    kAtSymbolEnd = 32,         // the last token was a symbol and nothing followed it yet
  };
  unsigned state = (afterOpen_ ? unsigned{kAfterOpen} : 0u) | (head_ ? unsigned{kAtHead} : 0u);
  const unsigned char* p = next_;
  std::uint32_t lines = 0;
  std::uint32_t commentBytes = 0;
  int depth = depth_;
  auto commit = [&] {
    if (p != next_) {
      lookedAhead_ = (state & kAtSymbolEnd) != 0;
      hidesDatum_ = skipsDatum_ = false;
    }
    next_ = p;
    position_.line += lines;
    commentBytes_ += commentBytes;
    depth_ = depth;
    if (state & kParenthesisPassed) parenthesis_ = (state & kClosedLast) ? ')' : '(';
    if (!Data) {
      afterOpen_ = (state & kAfterOpen) != 0;
      head_ = (state & kAtHead) != 0;
    }
    run.passedParenthesis = (state & kParenthesisPassed) != 0;
    run.parenthesisAtHead = (state & kParenthesisAtHead) != 0;
  };
  constexpr unsigned kParenthesisBits = kParenthesisPassed | kParenthesisAtHead | kClosedLast;
  // The end of the symbol that starts at `start`, where it is ended by a byte that read char
  // passes on and is short enough for the token buffer; null where it needs the careful way.
  auto passableSymbolEnd = [&](const unsigned char* start) -> const unsigned char* {
    const unsigned char* end = PlainText::symbol(start, symbols.plain);
    if (!kPassedOnBytes[*end] || !symbols.ends[*end + 1] || static_cast<std::size_t>(end - start) >= kTokenBuffer)
      return nullptr;
    return end;
  };
  // A symbol passed up to its end: the head of its list where the list was just opened.
  auto passSymbol = [&](const unsigned char* end) {
    const unsigned atHead = (state & kAfterOpen) ? unsigned{kAtHead} : 0u;
    state = (state & kParenthesisBits) | atHead | kAtSymbolEnd;
    p = end;
    return atHead != 0;
  };
  for (;;) {
    const unsigned char c = *p;
    if (kPassedOnBlanks[c]) {
      p = PlainText::blanks(p, lines);
      state &= ~kAtSymbolEnd;
    } else if (c == '(' || c == ')') {
      if (c == ')' && depth <= closerFloor) break;
      if (depth == 0) oldestOpenLine_ = position_.line + lines;
      ++p;
      depth += c == '(' ? 1 : -1;
      // A token is the first of a list when the one before it opened the list.
      const unsigned atHead = (state & kAfterOpen) ? unsigned{kAtHead} : 0u;
      const unsigned before = state;
      state = atHead | (c == '(' ? unsigned{kAfterOpen} : 0u);
      if (depth == stopDepth) {
        // The parenthesis is the token the caller sees, not one passed.
        state |= before & kParenthesisBits;
        commit();
        parenthesis_ = static_cast<char>(c);
        startToken();
        token_[0] = static_cast<char>(c);
        length_ = 1;
        kind_ = TokenKind::Parenthesis;
        run.atToken = true;
        return run;
      }
      state |= kParenthesisPassed | (atHead ? unsigned{kParenthesisAtHead} : 0u) | (c == ')' ? unsigned{kClosedLast} : 0u);
    } else if (symbols.starts[c]) {
      const unsigned char* end = passableSymbolEnd(p);
      if (end == nullptr) break;
      const std::string_view symbol(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
      // "(quote X)": X is data.
      if (!Data && (state & kAfterOpen) && isModernQuoteWord(symbol, Scheme)) break;
      const bool atHead = passSymbol(end);
      if (!Data && wanted(symbol, atHead, position_.line + lines)) {
        commit();
        startToken();
        tokenText_ = symbol.data();
        length_ = symbol.size();
        lookedAhead_ = true;
        kind_ = TokenKind::Symbol;
        run.atToken = true;
        return run;
      }
    } else if (c == ';') {
      const unsigned char* end = PlainText::comment(p, commentBytes);
      if (end == nullptr) break;
      p = end;
      state &= ~kAtSymbolEnd;
    } else if (c == '"') {
      const unsigned char* end = PlainText::string(p, lines);
      if (end == nullptr) break;
      p = end;
      state &= ~kAtSymbolEnd;
    } else if (Data && (c == '\'' || c == '`')) {
      // Inside data a quote is a token like any other.
      ++p;
      state &= ~kAtSymbolEnd;
    } else if (Data && c == ',' && kPassedOnBytes[p[1]]) {
      p += p[1] == '@' ? 2 : 1;
      state &= ~kAtSymbolEnd;
    } else if (!Data && c == '\'' && symbols.starts[p[1]]) {
      // A quoted symbol, the commonest quoted datum, is passed as the datum it is: as a symbol
      // that is never a call, nor the head of its list for the token after it.
      const unsigned char* end = passableSymbolEnd(p + 1);
      if (end == nullptr) break;
      passSymbol(end);
    } else {
      break;
    }
  }
  commit();
  return run;
}

template <typename Wanted>
Scanner::ModernRunEnd Scanner::passModernRun(int stopDepth, Wanted wanted) {
  return passPlainModernRun<false>(stopDepth, wanted);
}

template <typename Wanted>
bool Scanner::passClassicBodyRun(int bodyDepth, Wanted wanted) {
  if (depth_ < bodyDepth) return false;
  return passPlainClassicRun<false>(bodyDepth - 1, wanted);
}

}  // namespace kav
