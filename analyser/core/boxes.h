#pragma once
// The 80-character boxes of the output file: borders, boxed lines, headings and the preamble.

#include <string>
#include <string_view>

#include "analyser/core/console.h"
#include "analyser/core/run_options.h"

namespace kav {

enum class Border { Top, Bottom };

// Column -1 centres the text in a boxed line; column 0 starts it at position 2.
inline constexpr int kCentred = -1;

class Boxes {
 public:
  Boxes(Console& console, const CharacterSet& characters) : console_(console), characters_(characters) {}
  // The same boxes, printed through another console.
  Boxes(Console& console, const Boxes& like) : console_(console), characters_(like.characters_) {}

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

// The heading of a report section, written when the section's first entry comes: a boxed
// title (centred, one line end before) in the output file and a line on the console.
class SectionHeading {
 public:
  enum class ConsoleLine { Progress, Screen };

  SectionHeading(Boxes& boxes, Console& console, platform::OutputFile* file, std::string title, int lineEndsAfter,
                 std::string consoleLine, ConsoleLine kind = ConsoleLine::Progress)
      : boxes_(boxes), console_(console), file_(file), title_(std::move(title)), lineEndsAfter_(lineEndsAfter),
        consoleLine_(std::move(consoleLine)), kind_(kind) {}

  // Writes the heading unless it is written already; true the first time.
  bool write();
  bool written() const { return written_; }

 private:
  Boxes& boxes_;
  Console& console_;
  platform::OutputFile* file_;
  std::string title_;
  int lineEndsAfter_;
  std::string consoleLine_;
  ConsoleLine kind_;
  bool written_ = false;
};

}  // namespace kav
