#pragma once

#include "tables/regional_settings.h"

#include <string>
#include <string_view>

namespace quotes {

// The text functions of the quote import. Every text is code page 950 bytes.

// The text between the first "size=2>" and the first "</FONT>" of a cell
// line, trimmed; the two markers are found independently, so a line without
// "size=2>" yields its text from the seventh character on.
std::string GetCellText(std::string_view line);

// A cell's number: commas dropped, an empty cell 0. Throws the conversion
// error naming the trimmed text without its commas.
double CellToFloat(std::string_view text, const tables::RegionalSettings& settings);

// Replaces every occurrence of pattern, left to right, never starting a match
// on the second byte of a double-byte character and never searching a
// replacement again. Tells whether there was one.
bool StrReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement, bool caseSensitive);

// "▲" when the line holds the full-width plus, else "▼" when it holds the
// full-width minus, else "".
std::string GetFluctuationSign(std::string_view line);

// The text without the bytes up to 32 (blanks and control characters) at
// either end.
std::string_view trimmed(std::string_view text);

}  // namespace quotes
