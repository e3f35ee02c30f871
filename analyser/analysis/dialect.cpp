/*
 * Decides which words open a definition and of what kind, for the old and the modern forms of LISP
 * and SCHEME. lookUpKeyword picks the words to compare by the dialect's flags and answers with
 * item status bits, or 0 for no keyword. A modern LISP token is tried whole first, then by what
 * follows a package colon.
 */
#include "analyser/analysis/dialect.h"

#include <array>

#include "analyser/analysis/item_tables.h"

namespace kav {

namespace {

struct Keyword {
  std::string_view word;
  std::uint16_t status;
};

constexpr std::uint16_t kFunction = kDefinedStatus;
// A macro carries the defined bit too, so a test for kDefinedStatus finds functions and macros
// alike.
constexpr std::uint16_t kMacro = kDefinedStatus | kMacroStatus;

// Today's LISP: Common Lisp and Emacs Lisp.
constexpr std::array<Keyword, 9> kModernLispKeywords = {{
    {"defun", kFunction}, {"defmacro", kMacro}, {"defsubst", kFunction}, {"cl-defun", kFunction},
    {"cl-defmacro", kMacro}, {"cl-defsubst", kFunction}, {"define-inline", kFunction}, {"defun*", kFunction},
    {"defmacro*", kMacro},
}};

constexpr std::size_t kLongestLispKeyword = 11;  // cl-defmacro

// Today's SCHEME: R7RS and the common implementations' kin of define.
constexpr std::array<Keyword, 8> kModernSchemeKeywords = {{
    {"define", kFunction}, {"define*", kFunction}, {"define-public", kFunction}, {"define-inline", kFunction},
    {"define-integrable", kFunction}, {"define-syntax", kMacro}, {"define-syntax-rule", kMacro},
    {"define-macro", kMacro},
}};

template <std::size_t N>
std::uint16_t lookUp(const std::array<Keyword, N>& keywords, std::string_view token) {
  // Each table entry has kDefinedStatus set, so 0 can only mean that no word matched.
  for (const Keyword& keyword : keywords)
    if (keyword.word == token) return keyword.status;
  return 0;
}

}  // namespace

// The result is a view into the argument and lives no longer than its text. "pkg:" gives nothing,
// since no name follows the colon.
std::string_view Dialect::withoutPackage(std::string_view name) {
  // A keyword (":name") has no package; "pkg:name" and "pkg::name" have one.
  const std::size_t colon = name.rfind(':');
  if (colon == std::string_view::npos || colon + 1 == name.size() || name.find(':') == 0) return {};
  return name.substr(colon + 1);
}

std::uint16_t Dialect::lookUpKeyword(std::string_view token) const {
  if (modern) {
    if (token.empty()) return 0;
    if (scheme) {
      if (defmacro && token == "defmacro") return kMacro;
      return lookUp(kModernSchemeKeywords, token);
    }
    // All words of the LISP table begin with d or c. A miss still goes on to the colon search:
    // "cl:defun" passes this test but is found only there.
    if (token[0] == 'd' || token[0] == 'c')
      if (std::uint16_t status = lookUp(kModernLispKeywords, token)) return status;
    // "pkg:defun": the colon stands within the last 12 characters, before the longest keyword.
    const std::size_t size = token.size();
    for (std::size_t i = size - 1; i > 0 && i + kLongestLispKeyword >= size; --i)
      if (token[i] == ':') return lookUp(kModernLispKeywords, token.substr(i + 1));
    return 0;
  }
  if (scheme) {
    if (token == "define") return kFunction;
    if (defmacro && token == "defmacro") return kMacro;
    return 0;
  }
  if (token == "defun") return kFunction;
  if (token == "defmacro") return kMacro;
  return 0;
}

bool Dialect::isLambda(std::string_view token) const {
  // The two bytes are the UTF-8 form of the Greek letter lambda. The lambda flag is not consulted
  // here.
  return token == "lambda" || (modern && scheme && token == "\xCE\xBB");
}

}  // namespace kav
