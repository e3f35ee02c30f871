#pragma once
// The 80-character boxes of the output file: borders, boxed lines, headings and the preamble.

#include <string_view>

#include "analyser/run/console.h"
#include "analyser/run/run_options.h"

namespace kav {

enum class Border { Top, Bottom };

// Column -1 centres the text in a boxed line; column 0 starts it at position 2.
inline constexpr int kCentred = -1;

class Boxes {
 public:
  Boxes(Console& console, const CharacterSet& characters) : console_(console), characters_(characters) {}

  void BorderLine(platform::OutputFile* file, Border kind, int lineEndsBefore, int lineEndsAfter);
  void BoxedLine(platform::OutputFile* file, std::string_view text, int column, bool lineEndAfter);
  void BoxedHeading(platform::OutputFile* file, std::string_view title, int column, int lineEndsBefore,
                    int lineEndsAfter);
  // The banner box and the date box that open the output file.
  void WriteOutputPreamble(platform::OutputFile* file, std::string_view dateText);

 private:
  void lineEnds(platform::OutputFile* file, int count);

  Console& console_;
  const CharacterSet& characters_;
};

}  // namespace kav
