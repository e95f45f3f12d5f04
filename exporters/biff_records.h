#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Records of an Excel 97-2003 workbook stream (BIFF8), each appended to out
// with its header. Texts are UTF-8 and are stored as Unicode strings.
namespace exporters::biff {

enum class Substream : std::uint16_t { Globals = 0x0005, Worksheet = 0x0010 };

void appendBof(std::string& out, Substream substream);
void appendEof(std::string& out);

// The workbook globals.
void appendCodePage(std::string& out);
void appendWindow1(std::string& out);
void appendFont(std::string& out, std::string_view name, bool bold);
void appendFormat(std::string& out, std::uint16_t index, std::string_view code);
void appendStyleXf(std::string& out);
void appendCellXf(std::string& out, std::uint16_t font, std::uint16_t format);
void appendNormalStyle(std::string& out);
void appendBoundSheet(std::string& out, std::uint32_t substreamOffset, std::string_view name);

// A worksheet.
void appendDimensions(std::string& out, std::uint32_t rowCount, std::uint16_t columnCount);
void appendWindow2(std::string& out, bool active);
// A text longer than the 255 characters a LABEL holds is cut.
void appendLabel(std::string& out, std::uint16_t row, std::uint16_t column, std::uint16_t xf, std::string_view text);
void appendNumber(std::string& out, std::uint16_t row, std::uint16_t column, std::uint16_t xf, double value);

}  // namespace exporters::biff
