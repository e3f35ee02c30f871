#pragma once
// The lexical scanner: characters with the illegal-byte rules, tokens, comments, strings and
// quoted data skipped, parenthesis depth, lines and comment bytes counted.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analyser/analysis/byte_classes.h"
#include "analyser/analysis/dialect.h"
#include "analyser/core/console.h"
#include "analyser/core/run_options.h"
#include "analyser/core/source_file_record.h"
#include "platform/dos_path.h"
#include "platform/streams.h"

namespace kav {

enum class TokenKind { Parenthesis, Symbol, String, Other };

// Where the scanner takes its bytes from: a file, or a text in tests.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills the buffer with up to size bytes; 0 at the end.
  virtual std::size_t read(unsigned char* buffer, std::size_t size) = 0;
  // How many bytes the source is expected to hold, 0 when unknown.
  virtual std::size_t expectedSize() const { return 0; }
};

class FileByteSource : public ByteSource {
 public:
  explicit FileByteSource(platform::InputFile& file) : file_(file) {}
  std::size_t read(unsigned char* buffer, std::size_t size) override;
  std::size_t expectedSize() const override { return static_cast<std::size_t>(file_.size()); }

 private:
  platform::InputFile& file_;
};

class TextByteSource : public ByteSource {
 public:
  explicit TextByteSource(std::string text) : text_(std::move(text)) {}
  std::size_t read(unsigned char* buffer, std::size_t size) override;
  std::size_t expectedSize() const override { return text_.size(); }

 private:
  std::string text_;
  std::size_t next_ = 0;
};

// Bytes that read char returns as they are: the blanks but CR, and the printable characters.
inline constexpr std::array<bool, 256> kPassedOnBytes = [] {
  std::array<bool, 256> passed{};
  for (int c = 0x20; c <= 0x7E; ++c) passed[c] = true;
  for (int c : {0x09, 0x0A, 0x0B, 0x0C}) passed[c] = true;
  return passed;
}();

// Blanks that read char passes on: all but CR, which takes the careful way.
inline constexpr std::array<bool, 256> kPassedOnBlanks = [] {
  std::array<bool, 256> blanks{};
  for (int c : {0x09, 0x0A, 0x0B, 0x0C, 0x20}) blanks[c] = true;
  return blanks;
}();

inline constexpr std::array<bool, 257> kSymbolEnds = symbolEnds();
inline constexpr std::array<bool, 256> kPlainSymbolBytes = plainSymbolBytes(kSymbolEnds);
inline constexpr std::array<bool, 256> kPlainSymbolStarts = plainSymbolStarts(kPlainSymbolBytes);

// -XMODERN: "|" and the backslash escape inside symbols; SCHEME's brackets are parentheses.
struct ModernSymbolBytes {
  std::array<bool, 257> ends;
  std::array<bool, 256> plain;
  std::array<bool, 256> starts;
};
constexpr ModernSymbolBytes modernSymbolBytes(std::string_view extraEnds) {
  ModernSymbolBytes bytes{};
  bytes.ends = symbolEnds(extraEnds);
  bytes.plain = plainSymbolBytes(bytes.ends, "|\\");
  bytes.starts = plainSymbolStarts(bytes.plain);
  return bytes;
}
inline constexpr ModernSymbolBytes kModernLispSymbols = modernSymbolBytes("");
inline constexpr ModernSymbolBytes kModernSchemeSymbols = modernSymbolBytes("[]");
constexpr const ModernSymbolBytes& modernSymbols(bool scheme) { return scheme ? kModernSchemeSymbols : kModernLispSymbols; }

// Thrown when a symbol overflows the token buffer: the scan of the file ends at once.
struct ScanStopped {};

// A source's bytes, all of them, followed by bytes that no fast loop of the scanner takes (they
// read as illegal), so that the loops need no test for the end. One is kept for all the scans
// of a run.
class SourceText {
 public:
  static constexpr std::size_t kPadding = 8;
  // Reads the whole source.
  void load(ByteSource& source, std::size_t leastRead);
  const unsigned char* begin() const { return bytes_.data(); }
  const unsigned char* end() const { return bytes_.data() + size_; }

 private:
  std::vector<unsigned char> bytes_;
  std::size_t size_ = 0;
};

class Scanner {
 public:
  static constexpr int kEndMark = -1;
  static constexpr std::size_t kTokenBuffer = 2048;
  // The least that one read from a source asks for.
  static constexpr std::size_t kReadBuffer = 10000;

  // The scanner reads the whole source first, into the given text or one of its own. It keeps
  // the current line in the position, where messages and new items find it.
  Scanner(ByteSource& source, SourcePosition& position, Console& console, const RunOptions& options,
          bool firstScan);
  Scanner(ByteSource& source, SourceText& text, SourcePosition& position, Console& console,
          const RunOptions& options, bool firstScan);

  int readChar() {
    // Every symbol ends with a character pushed back.
    if (hasPushedBack_) {
      hasPushedBack_ = false;
      if (pushedBack_ == '\n') ++position_.line;
      return pushedBack_;
    }
    // Most bytes need no check: taken straight from the text. The end is such a byte too.
    const int c = *next_;
    if (kPassedOnBytes[c]) {
      ++next_;
      if (c == '\n') ++position_.line;
      return c;
    }
    return readCharChecked();
  }
  void unreadChar(int c) {
    pushedBack_ = c;
    hasPushedBack_ = true;
    if (c == '\n') --position_.line;
  }

  // 1, or -1 at the end of the file or when the scan must stop.
  int nextToken() { return dialect_.modern ? nextModernToken() : nextClassicToken(); }
  int nextSignificantToken() { return dialect_.modern ? nextModernSignificantToken() : nextClassicSignificantToken(); }
  int nextUnquotedToken() { return dialect_.modern ? nextModernUnquotedToken() : nextClassicUnquotedToken(); }
  // The same for a caller that knows the dialect: no test in its token loop. The commonest
  // tokens, parentheses and symbols that stand in the text as they are read, take a short way.
  int nextClassicUnquotedToken() {
    if (nextClassicSignificantToken() < 0) return -1;
    return isClassicQuote() ? skipQuotedClassicData() : 1;
  }
  // Reads unquoted tokens until the depth is 0, as a loop of nextClassicUnquotedToken would;
  // false when the file ends first. Plain tokens are passed in runs (plain_runs.h).
  bool skipClassicToTopLevel();
  // Passes the plain tokens of a body whose first depth is bodyDepth, as nextClassicUnquotedToken
  // would read them, up to the next token that may matter to the caller: the ")" that ends the
  // body, or a symbol that `wanted` accepts, given the symbol and its line. True with that token
  // read; false, with nothing of the next token read, when it takes the careful way
  // (plain_runs.h).
  template <typename Wanted>
  bool passClassicBodyRun(int bodyDepth, Wanted wanted);
  // The same up to a parenthesis that leaves the depth at stopDepth, whatever side of it the
  // depth is on.
  template <typename Wanted>
  bool passClassicRun(int stopDepth, Wanted wanted) {
    return depth_ != stopDepth && passPlainClassicRun<false>(stopDepth, wanted);
  }
  // How a run of plain tokens with -XMODERN ended: with the token that the caller must see read
  // or before one that takes the careful way; whether it passed parentheses, and whether the
  // last of them stood at the head of a list.
  struct ModernRunEnd {
    bool atToken = false;
    bool passedParenthesis = false;
    bool parenthesisAtHead = false;
  };
  // Passes the plain tokens that follow, as nextModernUnquotedToken would read them, up to a
  // parenthesis that leaves the depth at stopDepth or a symbol that `wanted` accepts, given
  // the symbol, whether it stands at the head of a list and its line (plain_runs.h).
  template <typename Wanted>
  ModernRunEnd passModernRun(int stopDepth, Wanted wanted);
  int nextModernUnquotedToken() {
    const bool head = afterOpen_;
    if (!readModernTokenQuickly()) return nextModernUnquotedTokenCarefully(false);
    afterOpen_ = kind_ == TokenKind::Parenthesis && token_[0] == '(';
    // "(quote X)": X is data.
    if (head && kind_ == TokenKind::Symbol && isQuoteWord()) return nextModernUnquotedTokenCarefully(true);
    head_ = head;
    return 1;
  }

  std::string_view token() const { return std::string_view(tokenText_, length_); }
  TokenKind kind() const { return kind_; }
  int depth() const { return depth_; }
  std::uint32_t line() const { return position_.line; }
  std::uint32_t commentBytes() const { return commentBytes_; }
  // Bytes taken from the source, the one held back after a token included.
  std::uint64_t filePosition() const { return static_cast<std::uint64_t>(next_ - text_.begin()) + (lookedAhead_ ? 1 : 0); }
  bool firstScan() const { return firstScan_; }
  // -XMODERN: whether the last unquoted token was the first element of a list.
  bool atListHead() const { return head_; }
  // -XMODERN: the line where the outermost list still open began.
  std::uint32_t oldestOpenLine() const { return oldestOpenLine_; }

 private:
  // A character pushed back that stands in the text right before the next byte is given back
  // to the text, where the runs of plain tokens read it; the file position stays.
  void resumeInText() {
    if (hasPushedBack_ && pushedBack_ >= 0 && kPassedOnBytes[pushedBack_] && next_[-1] == pushedBack_) {
      --next_;
      hasPushedBack_ = false;
      lookedAhead_ = true;
    }
  }
  // The same with -XMODERN, as nextModernUnquotedToken or, for Data, as
  // nextModernSignificantToken reads them in the dialect given; see passModernRun.
  template <bool Data, bool Scheme, typename Wanted>
  [[gnu::noinline]] ModernRunEnd passPlainModernRun(int stopDepth, Wanted wanted);
  template <bool Data, typename Wanted>
  ModernRunEnd passPlainModernRun(int stopDepth, Wanted wanted) {
    return dialect_.scheme ? passPlainModernRun<Data, true>(stopDepth, wanted)
                           : passPlainModernRun<Data, false>(stopDepth, wanted);
  }
  // Plain tokens, as nextClassicUnquotedToken reads them or, for Data, as
  // nextClassicSignificantToken does, up to a parenthesis that leaves the depth at stopDepth
  // or a symbol that `wanted` accepts (never in Data); see passClassicBodyRun.
  template <bool Data, typename Wanted>
  bool passPlainClassicRun(int stopDepth, Wanted wanted);
  int nextByte() {
    if (next_ == end_) return kEndMark;
    return *next_++;
  }
  int readCharChecked();
  // Every token starts in the token buffer, with nothing looked at beyond it.
  void startToken() {
    length_ = 0;
    tokenText_ = token_;
    lookedAhead_ = false;
  }
  // Blanks and line feeds that need no check, straight from the text.
  void skipPassedOnBlanks() {
    if (hasPushedBack_) return;
    const unsigned char* p = next_;
    std::uint32_t lines = 0;
    while (kPassedOnBlanks[*p]) lines += *p++ == '\n';
    next_ = p;
    position_.line += lines;
  }
  // A symbol that starts at the next byte and whose bytes stand in the text as read char passes
  // them on, ended by a byte that read char passes on: the token is taken where it stands, and
  // the byte that ends it is looked at and left for the next token, as unread char would leave
  // it. False, with nothing read, for any other symbol (an escape, a CR or an illegal byte in
  // it, or too long for the token buffer), which is read character by character.
  bool takeSymbolInPlace(const std::array<bool, 256>& plain, const std::array<bool, 257>& ends) {
    if (hasPushedBack_) return false;
    const unsigned char* p = next_ + 1;
    while (plain[*p]) ++p;
    const std::size_t length = static_cast<std::size_t>(p - next_);
    if (!kPassedOnBytes[*p] || !ends[*p + 1] || length >= kTokenBuffer) return false;
    tokenText_ = reinterpret_cast<const char*>(next_);
    length_ = length;
    next_ = p;
    lookedAhead_ = true;
    return true;
  }
  void store(int c) {
    if (length_ + 1 >= kTokenBuffer) overflow();
    token_[length_++] = static_cast<char>(c == kEndMark ? 0xFF : c);
  }
  [[noreturn]] void overflow();
  int endOfFileToken();
  int unterminatedComment(std::uint32_t startLine);
  int skipBlockComment();
  bool skipString();
  int stringToken();
  int punctuationToken(int c);
  void readSymbol(int first);
  // QUOTE and BACKQUOTE in any case are the quote and the backquote character.
  void classifyClassicSymbol() {
    kind_ = TokenKind::Symbol;
    if (length_ != 5 && length_ != 9) return;
    char word;
    if (length_ == 5 && platform::equalIgnoringCase(token(), "quote"))
      word = '\'';
    else if (length_ == 9 && platform::equalIgnoringCase(token(), "backquote"))
      word = '`';
    else
      return;
    token_[0] = word;
    tokenText_ = token_;
    length_ = 1;
    kind_ = TokenKind::Other;
  }
  bool isClassicQuote() const {
    return kind_ == TokenKind::Other && length_ == 1 && (token_[0] == '\'' || token_[0] == '`');
  }
  // A parenthesis, or a symbol taken in place: read and counted as nextClassicSignificantToken
  // would. False, with at most passed-on blanks read, for every other token.
  bool readClassicTokenQuickly() {
    if (hasPushedBack_) return false;
    startToken();
    skipPassedOnBlanks();
    const unsigned char c = *next_;
    if (c == '(' || c == ')') {
      ++next_;
      token_[0] = static_cast<char>(c);
      length_ = 1;
      kind_ = TokenKind::Parenthesis;
      depth_ += c == '(' ? 1 : -1;
      return true;
    }
    if (!kPlainSymbolStarts[c] || !takeSymbolInPlace(kPlainSymbolBytes, kSymbolEnds)) return false;
    classifyClassicSymbol();
    return true;
  }
  // After a quote: its datum, then every further quote with its datum, and the token after them.
  int skipQuotedClassicData();

  // The same for -XMODERN: a "(", a ")" that closes a list opened by "(", or a symbol taken in
  // place, read and counted as nextModernSignificantToken would.
  bool readModernTokenQuickly() {
    if (hasPushedBack_) return false;
    startToken();
    skipPassedOnBlanks();
    const unsigned char c = *next_;
    hidesDatum_ = skipsDatum_ = false;
    if (c == '(') {
      if (depth_ == 0) oldestOpenLine_ = position_.line;
      ++depth_;
    } else if (c == ')' && depth_ > 0 && bracketDepths_.empty()) {
      --depth_;
    } else if (modernStarts_[c] && takeSymbolInPlace(modernPlain_, modernEnds_)) {
      kind_ = TokenKind::Symbol;
      return true;
    } else {
      return false;
    }
    ++next_;
    parenthesis_ = static_cast<char>(c);
    token_[0] = static_cast<char>(c);
    length_ = 1;
    kind_ = TokenKind::Parenthesis;
    return true;
  }
  // With a datum pending, it is skipped first.
  int nextModernUnquotedTokenCarefully(bool datumPending);

  // Blanks and a line comment: the first character after them.
  int readPastBlanksAndComment() {
    int c;
    do {
      if (!hasPushedBack_)
        while (next_ < end_ && (*next_ == ' ' || *next_ == '\t')) ++next_;
      c = readChar();
    } while (c != kEndMark && c != '\n' && isBlankByte(c));
    if (c == ';') {
      ++commentBytes_;
      for (;;) {
        if (!hasPushedBack_) {
          const unsigned char* run = next_;
          while (kPassedOnBytes[*run] && *run != '\n') ++run;
          commentBytes_ += static_cast<std::uint32_t>(run - next_);
          next_ = run;
        }
        c = readChar();
        if (c == '\n' || c == kEndMark) break;
        ++commentBytes_;
      }
    }
    return c;
  }
  // Copies the run of plain symbol bytes that follows straight from the text.
  void copyPlainRun(const std::array<bool, 256>& plain) {
    if (hasPushedBack_) return;
    // Locals, so that the stores into the token cannot alias the text position.
    const unsigned char* in = next_;
    const unsigned char* const limit = in + (kTokenBuffer - 1 - length_);
    char* out = token_ + length_;
    while (in < limit && plain[*in]) *out++ = static_cast<char>(*in++);
    length_ = static_cast<std::size_t>(out - token_);
    next_ = in;
  }

  int nextClassicToken();
  int nextClassicSignificantToken() {
    if (readClassicTokenQuickly()) return 1;
    do {
      if (nextClassicToken() < 0) return -1;
    } while (kind_ == TokenKind::String);
    if (kind_ == TokenKind::Parenthesis) depth_ += token_[0] == '(' ? 1 : -1;
    return 1;
  }

  // Today's syntax (-XMODERN).
  int nextModernToken();
  void readModernSymbol(int first);
  void readCharacterName(int first, bool firstEscapes);
  int readDispatch();
  int skipNestedComment();
  // Rare cases, kept out of the token loop.
  [[gnu::noinline]] void openBracket();
  [[gnu::noinline]] void closeModernList();
  // LISP has no brackets: only a closer while a bracket is open, a stray or a wrong one takes
  // the slow way.
  int nextModernSignificantToken() {
    if (readModernTokenQuickly()) return 1;
    do {
      if (nextModernToken() < 0) return -1;
    } while (kind_ == TokenKind::String);
    if (kind_ == TokenKind::Parenthesis) {
      if (token_[0] == '(') {
        if (depth_ == 0) oldestOpenLine_ = position_.line;
        ++depth_;
        if (parenthesis_ == '[') openBracket();
      } else if (depth_ > 0 && parenthesis_ == ')' && bracketDepths_.empty()) {
        --depth_;
      } else {
        closeModernList();
      }
    }
    return 1;
  }
  int skipDatum();
  bool isQuoteWord() const { return isModernQuoteWord(token(), dialect_.scheme); }
  // LISP reads QUOTE and quote alike; SCHEME keeps the case.
  static bool isModernQuoteWord(std::string_view text, bool scheme) {
    return text.size() == 5 && (scheme ? text == "quote" : platform::equalIgnoringCase(text, "quote"));
  }
  bool startsWellFormedUtf8(int lead);

  SourceText ownText_;
  SourceText& text_;
  SourcePosition& position_;
  Console& console_;
  const RunOptions& options_;
  const Dialect dialect_;
  bool firstScan_;
  const std::array<bool, 257>& modernEnds_;
  const std::array<bool, 256>& modernPlain_;
  const std::array<bool, 256>& modernStarts_;

  const unsigned char* next_;
  const unsigned char* end_;

  int pushedBack_ = ' ';
  bool hasPushedBack_ = false;
  std::uint32_t commentBytes_ = 0;
  int depth_ = 0;

  char token_[kTokenBuffer];
  const char* tokenText_ = token_;  // the token buffer, or the symbol where it stands in the text
  std::size_t length_ = 0;
  bool lookedAhead_ = false;        // the byte after the token was looked at and left
  TokenKind kind_ = TokenKind::Other;

  // -XMODERN state.
  // The token is a prefix: with "'" and "#(" the next datum is data, and the two are one datum;
  // "#;" and "#+feature" skip the next datum and are no datum themselves.
  bool hidesDatum_ = false;
  bool skipsDatum_ = false;
  bool afterOpen_ = false;   // the last significant token read was "("
  bool head_ = false;
  char parenthesis_ = 0;     // the parenthesis as written: "[" and "]" give "(" and ")" tokens
  int utf8Following_ = 0;    // continuation bytes of a checked UTF-8 sequence still to come
  std::uint32_t oldestOpenLine_ = 0;
  std::vector<int> bracketDepths_;  // SCHEME: the depths of the open "[" lists
};

}  // namespace kav
