#include "exporters/biff_records.h"

#include "exporters/little_endian.h"

#include <algorithm>
#include <bit>

namespace exporters::biff {
namespace {

enum RecordType : std::uint16_t {
    bofRecord = 0x0809,
    eofRecord = 0x000A,
    codePageRecord = 0x0042,
    window1Record = 0x003D,
    fontRecord = 0x0031,
    formatRecord = 0x041E,
    xfRecord = 0x00E0,
    styleRecord = 0x0293,
    boundSheetRecord = 0x0085,
    dimensionsRecord = 0x0200,
    window2Record = 0x023E,
    labelRecord = 0x0204,
    numberRecord = 0x0203,
};

constexpr std::size_t maxStringLength = 255;

// Valid UTF-8, as the code page conversion makes it, in UTF-16 code units,
// cut to the 255 characters a string in these records holds.
std::u16string utf16(std::string_view utf8)
{
    std::u16string units;
    for (std::size_t index = 0; index < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[index]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (std::size_t next = index + 1; next < index + length && next < utf8.size(); ++next)
            code = (code << 6) | (static_cast<unsigned char>(utf8[next]) & 0x3F);
        index += length;
        if (code < 0x10000) {
            units += static_cast<char16_t>(code);
        } else {
            code -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (code >> 10));
            units += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        }
    }
    if (units.size() > maxStringLength) {
        units.resize(maxStringLength);
        if (units.back() >= 0xD800 && units.back() < 0xDC00)
            units.pop_back();
    }
    return units;
}

enum class CountSize { OneByte, TwoBytes };

// One record, gathered on the stack and appended whole: a large export
// writes millions of them.
class Record {
public:
    explicit Record(RecordType type)
    {
        put16(type);
        put16(0);  // the length, known at the end
    }

    void put8(std::uint8_t value) { m_bytes[m_size++] = static_cast<char>(value); }

    void put16(std::uint16_t value)
    {
        little_endian::put16(m_bytes + m_size, value);
        m_size += 2;
    }

    void put32(std::uint32_t value)
    {
        little_endian::put32(m_bytes + m_size, value);
        m_size += 4;
    }

    void putDouble(double value)
    {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        put32(static_cast<std::uint32_t>(bits));
        put32(static_cast<std::uint32_t>(bits >> 32));
    }

    void putCell(std::uint16_t row, std::uint16_t column, std::uint16_t xf)
    {
        put16(row);
        put16(column);
        put16(xf);
    }

    // An XLUnicodeString (or, with a one-byte count, a ShortXLUnicodeString):
    // one byte a character when every character fits in one, two otherwise.
    void putString(std::string_view utf8, CountSize countSize)
    {
        const std::u16string units = utf16(utf8);
        if (countSize == CountSize::OneByte)
            put8(static_cast<std::uint8_t>(units.size()));
        else
            put16(static_cast<std::uint16_t>(units.size()));
        const bool wide = std::any_of(units.begin(), units.end(), [](char16_t unit) { return unit > 0xFF; });
        put8(wide ? 1 : 0);
        for (const char16_t unit : units) {
            if (wide)
                put16(unit);
            else
                put8(static_cast<std::uint8_t>(unit));
        }
    }

    // An XF's alignment, borders and fill: general alignment at the bottom,
    // no borders, no pattern (colours 64 and 65 are the system's defaults).
    void putPlainLook(std::uint8_t attributeFlags)
    {
        put8(0x20);
        put8(0);
        put8(0);
        put8(attributeFlags);
        put32(0);
        put32(0);
        put16(64 | 65 << 7);
    }

    void appendTo(std::string& out)
    {
        little_endian::put16(m_bytes + 2, static_cast<std::uint16_t>(m_size - 4));
        out.append(m_bytes, m_size);
    }

private:
    // Room for the longest record written: its header, at most 16 bytes of
    // fields and a string of 255 two-byte characters.
    char m_bytes[4 + 16 + 3 + 2 * maxStringLength];
    std::size_t m_size = 0;
};

}  // namespace

void appendBof(std::string& out, Substream substream)
{
    Record record(bofRecord);
    record.put16(0x0600);  // BIFF8
    record.put16(static_cast<std::uint16_t>(substream));
    record.put16(0x0DBB);  // build and year of Excel 97
    record.put16(0x07CC);
    record.put32(0);  // no file history
    record.put32(6);  // the oldest version that reads every record: BIFF8
    record.appendTo(out);
}

void appendEof(std::string& out)
{
    Record(eofRecord).appendTo(out);
}

void appendCodePage(std::string& out)
{
    Record record(codePageRecord);
    record.put16(1200);  // UTF-16
    record.appendTo(out);
}

void appendWindow1(std::string& out)
{
    Record record(window1Record);
    record.put16(0);  // window position and size, in twips
    record.put16(0);
    record.put16(15000);
    record.put16(9000);
    record.put16(0x0038);  // scroll bars and sheet tabs shown
    record.put16(0);  // the first sheet active and its tab leftmost
    record.put16(0);
    record.put16(1);  // one sheet selected
    record.put16(600);  // sheet tabs take 60 % of the scroll bar's width
    record.appendTo(out);
}

void appendFont(std::string& out, std::string_view name, bool bold)
{
    Record record(fontRecord);
    record.put16(200);  // 10 points, in twentieths
    record.put16(0);  // upright, not struck out
    record.put16(0x7FFF);  // automatic colour
    record.put16(bold ? 700 : 400);
    record.put16(0);  // neither superscript nor subscript
    record.put8(0);  // not underlined
    record.put8(0);  // any family
    record.put8(0);  // ANSI character set
    record.put8(0);
    record.putString(name, CountSize::OneByte);
    record.appendTo(out);
}

void appendFormat(std::string& out, std::uint16_t index, std::string_view code)
{
    Record record(formatRecord);
    record.put16(index);
    record.putString(code, CountSize::TwoBytes);
    record.appendTo(out);
}

void appendStyleXf(std::string& out)
{
    Record record(xfRecord);
    record.put16(0);  // font 0
    record.put16(0);  // General
    record.put16(0xFFF5);  // locked; a style, which has no parent
    record.putPlainLook(0);  // in a style, a clear flag means the attribute applies
    record.appendTo(out);
}

void appendCellXf(std::string& out, std::uint16_t font, std::uint16_t format)
{
    Record record(xfRecord);
    record.put16(font);
    record.put16(format);
    record.put16(0x0001);  // locked; a cell format of the Normal style
    record.putPlainLook(0xFC);  // every attribute its own, none taken from the style
    record.appendTo(out);
}

void appendNormalStyle(std::string& out)
{
    Record record(styleRecord);
    record.put16(0x8000);  // built in, on XF 0
    record.put8(0);  // Normal
    record.put8(0xFF);  // no outline level
    record.appendTo(out);
}

void appendBoundSheet(std::string& out, std::uint32_t substreamOffset, std::string_view name)
{
    Record record(boundSheetRecord);
    record.put32(substreamOffset);
    record.put8(0);  // visible
    record.put8(0);  // a worksheet
    record.putString(name, CountSize::OneByte);
    record.appendTo(out);
}

void appendDimensions(std::string& out, std::uint32_t rowCount, std::uint16_t columnCount)
{
    Record record(dimensionsRecord);
    record.put32(0);
    record.put32(rowCount);
    record.put16(0);
    record.put16(columnCount);
    record.put16(0);
    record.appendTo(out);
}

void appendWindow2(std::string& out, bool active)
{
    Record record(window2Record);
    // Grid lines, headers, zeros and outline symbols shown; the active sheet
    // also selected and on view.
    record.put16(active ? 0x06B6 : 0x00B6);
    record.put16(0);  // top row and left column on view
    record.put16(0);
    record.put16(64);  // grid line colour: the default
    record.put16(0);
    record.put16(0);  // default zoom
    record.put16(0);
    record.put32(0);
    record.appendTo(out);
}

void appendLabel(std::string& out, std::uint16_t row, std::uint16_t column, std::uint16_t xf, std::string_view text)
{
    Record record(labelRecord);
    record.putCell(row, column, xf);
    record.putString(text, CountSize::TwoBytes);
    record.appendTo(out);
}

void appendNumber(std::string& out, std::uint16_t row, std::uint16_t column, std::uint16_t xf, double value)
{
    Record record(numberRecord);
    record.putCell(row, column, xf);
    record.putDouble(value);
    record.appendTo(out);
}

}  // namespace exporters::biff
