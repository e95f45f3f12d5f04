#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tables {

// Conversions at the edges of the program: the core holds code page 950
// bytes, the screen and the browser speak Unicode (UTF-8 here).

// A character without a code page 950 form becomes "?".
std::string toCp950(std::string_view utf8);
// A byte sequence that is no code page 950 character becomes "?".
std::string fromCp950(std::string_view cp950);

// Text in the encoding of the C library's locale (a system message, say);
// nothing when a character of it has no code page 950 form.
std::optional<std::string> toCp950FromLocale(std::string_view text);

// In code page 950 a byte from 0x81 to 0xFE starts a double-byte character.
constexpr bool isLeadByte(char byte)
{
    const auto value = static_cast<unsigned char>(byte);
    return value >= 0x81 && value <= 0xFE;
}

// Whether text is made of code page 950 characters: single bytes below
// 0x80 and pairs of a lead byte and a trail byte (0x40-0x7E, 0xA1-0xFE).
bool isCp950Text(std::string_view text);

// Whether text holds characters of more than one byte written as UTF-8:
// what a text editor saves a list as when told nothing else.
bool looksLikeUtf8(std::string_view text);

// The longest start of text that fits in width bytes without splitting a
// double-byte character.
std::string_view cutToWidth(std::string_view text, std::size_t width);

}  // namespace tables
