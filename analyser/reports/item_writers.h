#pragma once
// How every report writes an item: its name, its attributes (number, status tag, file
// reference, multiple-definition note) and the status tag, in the plain, HTML and RTF renderings.

#include <string>
#include <vector>

#include "analyser/reports/report_state.h"

namespace kav {

enum class OutputFlavour { Plain, Html, Rtf };

struct Rendering {
  OutputFlavour flavour;
  platform::OutputFile* file;
};

// "<DMEC>" with the letters of the status ("&lt;DMEC&gt;" in HTML); empty without any letter.
std::string statusTag(std::uint16_t status, OutputFlavour flavour);
// The name as HTML writes it: "&" as "&amp;", the placeholder name with its angle brackets escaped.
std::string escapedName(const std::string& name);

class ItemWriter {
 public:
  explicit ItemWriter(ReportState& state) : state_(state), console_(state.run.console) {}

  // The name; with anchor the defining appearance, else a link to it. Returns the characters written.
  int writeItemName(const Rendering& out, const ItemRecord& item, bool anchor, const char* targetPage = "");
  // Number and status tag, file reference, multiple-definition note. The plain rendering counts
  // the line and gives the item its cross reference number when it has none.
  void writeAttributes(const Rendering& out, ItemRecord& item);
  // Gives the definition the next cross reference number when it has none.
  std::uint16_t numberOf(ItemRecord& item);

 private:
  ReportState& state_;
  Console& console_;
};

}  // namespace kav
