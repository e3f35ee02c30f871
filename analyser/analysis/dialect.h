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
    // With -XMODERN one character turns most heads away: every SCHEME keyword begins with "d",
    // every LISP keyword ends in one of "note*".
    if (modern && !token.empty()) {
      const char last = token.back();
      if (scheme ? token[0] != 'd' : last != 'n' && last != 'o' && last != 't' && last != 'e' && last != '*')
        return 0;
    }
    return lookUpKeyword(token);
  }
  std::uint16_t lookUpKeyword(std::string_view token) const;
  // Whether the token opens a lambda form (with -XLAMBDA).
  bool isLambda(std::string_view token) const;
  // LISP with -XMODERN: "pkg::name" and "pkg:name" give "name"; any other text gives nothing.
  static std::string_view withoutPackage(std::string_view name);
};

}  // namespace kav
