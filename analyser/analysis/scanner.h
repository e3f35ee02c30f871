#pragma once
// The lexical scanner: characters with the illegal-byte rules, tokens, comments, strings and
// quoted data skipped, parenthesis depth, lines and comment bytes counted.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analyser/analysis/byte_classes.h"
#include "analyser/analysis/dialect.h"
#include "analyser/core/console.h"
#include "analyser/core/run_options.h"
#include "analyser/core/source_file_record.h"
#include "platform/streams.h"

namespace kav {

enum class TokenKind { Parenthesis, Symbol, String, Other };

// Where the scanner takes its bytes from: a file, or a text in tests.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills the buffer with up to size bytes; 0 at the end.
  virtual std::size_t read(unsigned char* buffer, std::size_t size) = 0;
};

class FileByteSource : public ByteSource {
 public:
  explicit FileByteSource(platform::InputFile& file) : file_(file) {}
  std::size_t read(unsigned char* buffer, std::size_t size) override;

 private:
  platform::InputFile& file_;
};

class TextByteSource : public ByteSource {
 public:
  explicit TextByteSource(std::string text) : text_(std::move(text)) {}
  std::size_t read(unsigned char* buffer, std::size_t size) override;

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

// Thrown when a symbol overflows the token buffer: the scan of the file ends at once.
struct ScanStopped {};

class Scanner {
 public:
  static constexpr int kEndMark = -1;
  static constexpr std::size_t kTokenBuffer = 2048;
  static constexpr std::size_t kReadBuffer = 10000;

  // The scanner keeps the current line in the position, where messages and new items find it.
  Scanner(ByteSource& source, SourcePosition& position, Console& console, const RunOptions& options,
          bool firstScan);

  int readChar() {
    // Every symbol ends with a character pushed back.
    if (hasPushedBack_) {
      hasPushedBack_ = false;
      if (pushedBack_ == '\n') ++position_.line;
      return pushedBack_;
    }
    // Most bytes need no check: taken straight from the read buffer.
    if (next_ < end_ && kPassedOnBytes[*next_]) {
      int c = *next_++;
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
  // The same for a caller that knows the dialect: no test in its token loop.
  int nextClassicUnquotedToken();
  int nextModernUnquotedToken();

  std::string_view token() const { return std::string_view(token_, length_); }
  TokenKind kind() const { return kind_; }
  int depth() const { return depth_; }
  std::uint32_t line() const { return position_.line; }
  std::uint32_t commentBytes() const { return commentBytes_; }
  // Bytes taken from the source, the one held back by unreadChar included.
  std::uint64_t filePosition() const { return consumedBefore_ + static_cast<std::uint64_t>(next_ - buffer_.get()); }
  bool firstScan() const { return firstScan_; }
  // -XMODERN: whether the last unquoted token was the first element of a list.
  bool atListHead() const { return head_; }
  // -XMODERN: the line where the outermost list still open began.
  std::uint32_t oldestOpenLine() const { return oldestOpenLine_; }

 private:
  int nextByte() {
    if (next_ == end_ && !refill()) return kEndMark;
    return *next_++;
  }
  bool refill();
  int readCharChecked();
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
          unsigned char* run = next_;
          while (run < end_ && kPassedOnBytes[*run] && *run != '\n') ++run;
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
  // Copies the run of plain symbol bytes that follows straight from the read buffer.
  void copyPlainRun(const std::array<bool, 256>& plain) {
    if (hasPushedBack_) return;
    // Locals, so that the stores into the token cannot alias the buffer position.
    unsigned char* in = next_;
    unsigned char* const limit = std::min(end_, in + (kTokenBuffer - 1 - length_));
    char* out = token_ + length_;
    while (in < limit && plain[*in]) *out++ = static_cast<char>(*in++);
    length_ = static_cast<std::size_t>(out - token_);
    next_ = in;
  }

  int nextClassicToken();
  int nextClassicSignificantToken() {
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
  bool isQuoteWord() const;
  bool startsWellFormedUtf8(int lead);
  bool keepTailAndRefill(std::size_t wanted);

  ByteSource& source_;
  SourcePosition& position_;
  Console& console_;
  const RunOptions& options_;
  const Dialect dialect_;
  bool firstScan_;
  const std::array<bool, 257>& modernEnds_;
  const std::array<bool, 256>& modernPlain_;

  std::unique_ptr<unsigned char[]> buffer_;
  unsigned char* next_;
  unsigned char* end_;
  std::uint64_t consumedBefore_ = 0;
  bool sourceEnded_ = false;

  int pushedBack_ = ' ';
  bool hasPushedBack_ = false;
  std::uint32_t commentBytes_ = 0;
  int depth_ = 0;

  char token_[kTokenBuffer];
  std::size_t length_ = 0;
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
