/*
 * Draws the lines of 80-character boxes through the console's checked report writes. A border or
 * boxed line carries no line end of its own, so the callers' counts of line ends decide whether
 * the parts of a box join up. BoxedHeading builds a whole box from these parts, and SectionHeading
 * adds a console line and a flag that lets the heading out once.
 */
#include "analyser/core/boxes.h"

#include <string>

#include "platform/banners.h"

namespace kav {

namespace {

constexpr int kBoxWidth = 80;

}  // namespace

void Boxes::lineEnds(platform::OutputFile* file, int count) {
  for (int i = 0; i < count; ++i) console_.ReportText(file, "\n");
}

void Boxes::BorderLine(platform::OutputFile* file, Border kind, int lineEndsBefore, int lineEndsAfter) {
  lineEnds(file, lineEndsBefore);
  std::string line(kBoxWidth, static_cast<char>(characters_[kHorizontal]));
  line.front() = static_cast<char>(characters_[kind == Border::Top ? kTopLeft : kBottomLeft]);
  line.back() = static_cast<char>(characters_[kind == Border::Top ? kTopRight : kBottomRight]);
  console_.ReportText(file, line);
  lineEnds(file, lineEndsAfter);
}

void Boxes::BoxedLine(platform::OutputFile* file, std::string_view text, int column, bool lineEndAfter) {
  std::string line(kBoxWidth, ' ');
  line.front() = line.back() = static_cast<char>(characters_[kVertical]);
  int start;
  if (column == kCentred) {
    int length = static_cast<int>(text.substr(0, text.find('\n')).size());
    // Only the text before the first line end is measured. Ten characters give (78 - 10) / 2 + 1 =
    // 35, so they fill positions 35 to 44 with 34 blanks on either side.
    start = (78 - length) / 2 + 1;
  } else {
    start = column == 0 ? 2 : column;
  }
  // A text of 80 characters centres to 0, which would overwrite the left border. Copying also
  // stops at 78, so longer text is cut and the border at 79 survives.
  if (start < 1) start = 1;
  for (size_t i = 0; i < text.size() && start + static_cast<int>(i) <= 78; ++i) line[start + i] = text[i];
  console_.ReportText(file, line);
  if (lineEndAfter) lineEnds(file, 1);
}

void Boxes::BoxedHeading(platform::OutputFile* file, std::string_view title, int column, int lineEndsBefore,
                         int lineEndsAfter) {
  BorderLine(file, Border::Top, lineEndsBefore, 1);
  // No line end here, because the bottom border writes one before itself.
  BoxedLine(file, title, column, false);
  BorderLine(file, Border::Bottom, 1, lineEndsAfter);
}

void Boxes::WriteOutputPreamble(platform::OutputFile* file, std::string_view dateText) {
  BorderLine(file, Border::Top, 0, 1);
  BoxedLine(file, platform::kAnalyserBanner, kCentred, true);
  BorderLine(file, Border::Bottom, 0, 2);
  BorderLine(file, Border::Top, 0, 1);
  BoxedLine(file, "File creation date: " + std::string(dateText), 9, true);
  BorderLine(file, Border::Bottom, 0, 2);
}

bool SectionHeading::write() {
  if (written_) return false;
  written_ = true;
  boxes_.BoxedHeading(file_, title_, kCentred, 1, lineEndsAfter_);
  if (kind_ == ConsoleLine::Progress)
    console_.ProgressPrint("%s", consoleLine_.c_str());
  else
    console_.ScreenPrint("%s", consoleLine_.c_str());
  return true;
}

}  // namespace kav
