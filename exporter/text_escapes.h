#pragma once
// Texts of the database as other programs read them. The tables hold bytes: names and paths
// in UTF-8 pass unchanged, any byte that is no part of well-formed UTF-8 is taken as the
// Latin-1 character of that code, so every output is well-formed UTF-8.

#include <string>
#include <string_view>

namespace kavx {

std::string utf8Text(std::string_view bytes);

// A JSON string, quotes included.
void appendJsonString(std::string& out, std::string_view bytes);

// The inside of a Graphviz DOT string: quotes and backslashes escaped, so that no escape of
// Graphviz's own labels is read into a name; control characters become blanks.
void appendDotText(std::string& out, std::string_view bytes);

// Whether a text holds a byte below 0x20 or the byte 0x7F: a line of a tags file cannot carry it.
bool hasControlCharacter(std::string_view text);

}  // namespace kavx
