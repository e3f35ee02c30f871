#pragma once
// Names and file names as each rendering writes them. HTML turns "&", "<" and ">" into
// entities, so that a name like make-<node> shows as typed and no source can put markup or a
// script into a page. RTF puts a backslash before "\", "{" and "}", which would otherwise start
// a control word or open and close groups. Plain text keeps every character.

#include <string>

#include "analyser/hypertext/renderings.h"

namespace kav {

class EscapedText {
 public:
  // Keeps a reference to the text; the text must outlive this object.
  EscapedText(OutputFlavour flavour, const std::string& text);
  EscapedText(const EscapedText&) = delete;
  EscapedText& operator=(const EscapedText&) = delete;

  // The escaped form, as long as the text needs it (no fixed buffer: no name is too long).
  const char* c_str() const { return escaped_ ? buffer_.c_str() : text_.c_str(); }

 private:
  const std::string& text_;
  std::string buffer_;
  bool escaped_ = false;
};

}  // namespace kav
