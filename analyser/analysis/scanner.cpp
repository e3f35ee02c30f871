/*
 * Turns the bytes of one source into tokens for a caller that pulls them one at a time. The
 * constructor loads the whole source into a SourceText, and the token methods read it through
 * readChar, whose checked path drops carriage returns, turns illegal bytes into blanks and counts
 * lines. One character can be pushed back, which is how a symbol ends without eating what follows
 * it. The token methods return 1 for a token and -1 where the scan ends.
 */
#include "analyser/analysis/scanner.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "analyser/analysis/plain_runs.h"
#include "platform/dos_path.h"

namespace kav {

namespace {

enum CharacterClass : unsigned char { kLegal = 0, kBlank = 1, kIllegal = 2 };

constexpr std::array<unsigned char, 256> makeClasses() {
  std::array<unsigned char, 256> classes{};
  for (int c = 0; c < 256; ++c) classes[c] = isBlankByte(c) ? kBlank : c >= 0x21 && c <= 0x7E ? kLegal : kIllegal;
  return classes;
}
constexpr std::array<unsigned char, 256> kClasses = makeClasses();

constexpr char kQuote = '\'';
constexpr char kBackquote = '`';

}  // namespace

std::size_t FileByteSource::read(unsigned char* buffer, std::size_t size) { return file_.readBytes(buffer, size); }

std::size_t TextByteSource::read(unsigned char* buffer, std::size_t size) {
  std::size_t count = std::min(size, text_.size() - next_);
  std::memcpy(buffer, text_.data() + next_, count);
  next_ += count;
  return count;
}

// The buffer keeps its size from one load to the next, so a text used again for a smaller source
// needs no new memory.
void SourceText::load(ByteSource& source, std::size_t leastRead) {
  size_ = 0;
  std::size_t room = std::max(source.expectedSize() + 1, leastRead);
  for (;;) {
    if (bytes_.size() < size_ + room + kPadding) bytes_.resize(size_ + room + kPadding);
    const std::size_t count = source.read(bytes_.data() + size_, room);
    if (count == 0) break;
    size_ += count;
    // The room stays above 0, since a count of 0 is taken as the end. With 100 bytes expected and
    // a smaller leastRead the room is 101; reading the 100 leaves 1, so the read that finds the
    // end does not grow the buffer. A read that fills the room asks for at least as much again as
    // is held.
    room = count < room ? room - count : std::max(size_, leastRead);
  }
  // A buffer used before may still hold an earlier source's bytes here.
  std::fill_n(bytes_.data() + size_, kPadding, 0);
}

Scanner::Scanner(ByteSource& source, SourcePosition& position, Console& console, const RunOptions& options,
                 bool firstScan)
    : Scanner(source, ownText_, position, console, options, firstScan) {}

Scanner::Scanner(ByteSource& source, SourceText& text, SourcePosition& position, Console& console,
                 const RunOptions& options, bool firstScan)
    : text_(text),
      position_(position),
      console_(console),
      options_(options),
      dialect_(Dialect::from(options)),
      firstScan_(firstScan),
      modernEnds_(modernSymbols(dialect_.scheme).ends),
      modernPlain_(modernSymbols(dialect_.scheme).plain),
      modernStarts_(modernSymbols(dialect_.scheme).starts),
      next_(nullptr),
      end_(nullptr) {
  text_.load(source, kReadBuffer);
  // Taken after the load, which may move the buffer.
  next_ = text_.begin();
  end_ = text_.end();
  position_.line = 1;
}

// Bytes that need a check; a pushed-back character never comes here.
int Scanner::readCharChecked() {
  int c = nextByte();
  // A CR LF pair comes out as one '\n' and counts as one line.
  if (c == 0x0D) c = nextByte();
  if (c == kEndMark) return kEndMark;
  if (kClasses[c] == kIllegal) {
    // -XMODERN: the bytes of well-formed UTF-8 are characters of their own.
    if (utf8Following_ > 0) {
      --utf8Following_;
      return c;
    }
    // UTF-8 has no other lead bytes: 0xC0 and 0xC1 could start just overlong forms, and those
    // above 0xF4 lie past U+10FFFF.
    if (dialect_.modern && c >= 0xC2 && c <= 0xF4 && startsWellFormedUtf8(c)) return c;
    if (c == 0xFF) {
      if (options_.warnClass2() && firstScan_)
        console_.WarningMessage("unknown/illegal character '0xff' (-1, not at EOF)");
    } else if (c == 0x1A) {
      // A final ^Z is the end of the file.
      if (nextByte() == kEndMark) return kEndMark;
      // The byte after the ^Z was read to look for the end, so it is given back.
      --next_;
      if (options_.warnClass2() && firstScan_)
        console_.WarningMessage("unexpected character '0x1a' (^Z) not at EOF");
    } else if (options_.charwarn && options_.warnClass1() && firstScan_) {
      console_.WarningMessage("unknown/illegal character '0x%02x'", static_cast<unsigned>(c));
    }
    // As a blank, an illegal byte parts the symbols on its two sides.
    c = ' ';
  }
  if (c == '\n') ++position_.line;
  return c;
}

// Does not return: the exception ends the scan from whatever depth of calls stored the character.
void Scanner::overflow() {
  length_ = kTokenBuffer - 2;
  console_.ErrorMessage("internal buffer overflow");
  throw ScanStopped{};
}

int Scanner::endOfFileToken() {
  length_ = 0;
  token_[length_++] = static_cast<char>(0xFF);
  kind_ = TokenKind::Other;
  return -1;
}

int Scanner::unterminatedComment(std::uint32_t startLine) {
  if (options_.warnClass1())
    console_.WarningMessage("unexpected EOF - unterminated comment (starting at line %u)",
                            static_cast<unsigned>(startLine));
  return -1;
}

// Comments do not nest: an inner "#|" is at most warned about, and the first "|#" ends the
// comment. In "#| a #| b |# c |#" the text from "c" on is read as code again.
int Scanner::skipBlockComment() {
  const std::uint32_t startLine = position_.line;
  int c = readChar();
  for (;;) {
    while (c != '|') {
      if (c == kEndMark) return unterminatedComment(startLine);
      c = readChar();
      if (c == '#') {
        c = readChar();
        if (c == '|' && options_.warnClass1())
          console_.WarningMessage("nested comment (starting at line %u)", static_cast<unsigned>(startLine));
      }
    }
    // A character other than '#' goes back to the loop's test unread, so "||#" still closes the
    // comment.
    c = readChar();
    if (c == '#') return 1;
  }
}

// Starts behind the opening quote and returns false when the file ends first.
bool Scanner::skipString() {
  for (;;) {
    // The run below reads straight from next_, so a pushed-back character has to go through
    // readChar first.
    if (!hasPushedBack_) {
      const unsigned char* p = next_;
      std::uint32_t lines = 0;
      while (kPlainStringBytes[*p]) lines += *p++ == '\n';
      next_ = p;
      // The run bypasses readChar, which otherwise counts the lines.
      position_.line += lines;
    }
    int c = readChar();
    // The escaped character is replaced by 0, so that \" does not end the string; the end mark is
    // kept, or the loop would miss it.
    if (c == '\\') c = readChar() == kEndMark ? kEndMark : 0;
    if (c == '"') return true;
    if (c == kEndMark) return false;
  }
}

int Scanner::stringToken() {
  if (!skipString()) {
    if (options_.warnClass1()) console_.ErrorMessage("%s - file scan stopped", "unexpected end of file");
    return -1;
  }
  kind_ = TokenKind::String;
  return 1;
}

int Scanner::punctuationToken(int c) {
  store(c);
  if (c == ',') {
    // ",@" is one token; after a plain ',' the character read ahead belongs to the next token.
    c = readChar();
    if (c == '@')
      store(c);
    else
      unreadChar(c);
  }
  kind_ = TokenKind::Other;
  return 1;
}

void Scanner::readSymbol(int first) {
  store(first);
  for (;;) {
    copyPlainRun(kPlainSymbolBytes);
    int c = readChar();
    // The index is shifted by one so that the end mark has an entry too. A character that ends no
    // symbol is stored, and the plain run goes on behind it.
    if (kSymbolEnds[c + 1]) {
      unreadChar(c);
      break;
    }
    store(c);
  }
  classifyClassicSymbol();
}

int Scanner::nextClassicToken() {
  for (;;) {
    startToken();
    int c = readPastBlanksAndComment();
    // Most tokens are symbols: no need to go through the switch for them.
    if (c != kEndMark && kPlainSymbolBytes[c] && c != '?' && c != '#') {
      readSymbol(c);
      return 1;
    }
    switch (c) {
      case kEndMark:
        return endOfFileToken();
      case '(':
      case ')':
        store(c);
        kind_ = TokenKind::Parenthesis;
        return 1;
      case '\n':
        continue;
      case '?':
        store(c);
        c = readChar();
        // Here the '?' stands alone and the parenthesis still counts as one. In "?\(" the
        // parenthesis becomes part of the token and opens no list.
        if (c == '(' || c == ')' || c == '\n') {
          unreadChar(c);
        } else {
          store(c);
          if (c == '\\') {
            c = readChar();
            if (c == '\n')
              unreadChar(c);
            else
              store(c);
          }
        }
        kind_ = TokenKind::Other;
        return 1;
      case '#':
        store(c);
        c = readChar();
        if (c == kQuote) {
          store(c);
        } else if (c == '\\') {
          // The backslash is not stored: "#\(" gives the token "#(", of kind Other, so it is not
          // taken for a parenthesis.
          c = readChar();
          if (c == '\n')
            unreadChar(c);
          else
            store(c);
        } else if (c == '|') {
          if (skipBlockComment() < 0) return endOfFileToken();
          continue;
        } else {
          unreadChar(c);
        }
        kind_ = TokenKind::Other;
        return 1;
      case kQuote:
        store(c);
        kind_ = TokenKind::Other;
        return 1;
      case '"':
        return stringToken();
      case kBackquote:
      case ',':
        return punctuationToken(c);
      default:
        readSymbol(c);
        return 1;
    }
  }
}

// Called with the quote already read. On return the current token is the first one behind the
// quoted data, which the caller must handle and not read past.
int Scanner::skipQuotedClassicData() {
  for (;;) {
    // A quoted datum: one token, or a whole list with everything nested in it.
    if (nextClassicSignificantToken() < 0) return -1;
    if (kind_ == TokenKind::Parenthesis && token_[0] == '(') {
      const int listDepth = depth_;
      auto nothing = [](std::string_view, std::uint32_t) { return false; };
      // The opening parenthesis is already counted: if it made the depth 3, the list ends once the
      // depth is back at 2.
      while (depth_ >= listDepth)
        if (!passPlainClassicRun<true>(listDepth - 1, nothing) && nextClassicSignificantToken() < 0) return -1;
    }
    if (nextClassicSignificantToken() < 0) return -1;
    // Another quote right behind the datum, as in "'a 'b", starts the next round.
    if (!isClassicQuote()) return 1;
  }
}

// Reads nothing when the depth is already 0, and returns false when the file ends inside a list.
bool Scanner::skipClassicToTopLevel() {
  auto nothing = [](std::string_view, std::uint32_t) { return false; };
  while (depth_ != 0)
    if (!passPlainClassicRun<false>(0, nothing) && nextClassicUnquotedToken() < 0) return false;
  return true;
}

}  // namespace kav
