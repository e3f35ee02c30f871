#pragma once
// The search pattern of the navigator: blanks tidied, a leading star for a substring search, a
// later star for a start string; otherwise the name must match exactly. Case counts always.

#include <string>
#include <string_view>

namespace kavn {

enum class MatchMode { Exact = 0, StartString = 1, Substring = 2 };

struct Pattern {
  std::string text;
  MatchMode mode = MatchMode::Exact;
};

Pattern normalisePattern(std::string_view given);

bool matches(std::string_view value, std::string_view text, MatchMode mode);

}  // namespace kavn
