#pragma once
// The reader record that the scanner and the recogniser consult: which language, which keywords,
// and whether today's syntax is read (-XMODERN) or only the old forms.

#include <cstdint>
#include <string_view>

#include "analyser/core/run_options.h"

namespace kav {

struct Dialect {
  bool scheme = false;
  bool defmacro = false;  // SCHEME: defmacro is a keyword too
  bool lambda = false;    // lambda forms in bodies become functions of their own
  bool modern = false;    // today's syntax and keywords

  static Dialect from(const RunOptions& options) {
    return {options.XSCHEME, options.defmacro, options.XLAMBDA, options.XMODERN};
  }
  // The status a keyword gives, or 0 for no keyword.
  std::uint16_t keywordStatus(std::string_view token) const {
    if (modern && !mayBeModernKeyword(token)) return 0;
    return lookUpKeyword(token);
  }
  // With -XMODERN three characters turn most heads away: every SCHEME keyword begins with
  // "def", every LISP keyword has five characters or more and ends in "fun", "cro", "bst",
  // "ine", "un*" or "ro*".
  [[gnu::always_inline]] bool mayBeModernKeyword(std::string_view token) const {
    const std::size_t size = token.size();
    if (size < 3) return false;
    if (scheme) return token[0] == 'd' && token[1] == 'e' && token[2] == 'f';
    if (size < 5) return false;
    const std::string_view end = token.substr(size - 3);
    switch (end[2]) {
      case 'n': return end == "fun";
      case 'o': return end == "cro";
      case 't': return end == "bst";
      case 'e': return end == "ine";
      case '*': return end == "un*" || end == "ro*";
      default: return false;
    }
  }
  std::uint16_t lookUpKeyword(std::string_view token) const;
  // Whether the token opens a lambda form (with -XLAMBDA).
  bool isLambda(std::string_view token) const;
  // LISP with -XMODERN: "pkg::name" and "pkg:name" give "name"; any other text gives nothing.
  static std::string_view withoutPackage(std::string_view name);
};

}  // namespace kav
