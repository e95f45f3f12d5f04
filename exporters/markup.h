#pragma once

#include <string>
#include <string_view>

namespace exporters {

// Appends code page 950 text as UTF-8 character data for HTML or XML: the
// markup characters written as references, and the characters XML 1.0 does
// not allow (control characters other than TAB, LF and CR; U+FFFE, U+FFFF)
// left out.
void appendEscapedCp950(std::string& out, std::string_view cp950);

// The same for text that is UTF-8 already.
void appendEscaped(std::string& out, std::string_view utf8);

}  // namespace exporters
