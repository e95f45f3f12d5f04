/*
 * Escapes text for HTML or XML a byte at a time. The five markup characters become references, C0
 * control bytes other than TAB, LF and CR are dropped, and the three-byte forms of U+FFFE and
 * U+FFFF are skipped. Every other byte, including the rest of each multi-byte UTF-8 sequence, is
 * copied unchanged.
 */
#include "exporters/markup.h"

#include "tables/cp950.h"

namespace exporters {
namespace {

bool isAllowedControl(char byte)
{
    return byte == '\t' || byte == '\n' || byte == '\r';
}

// U+FFFE and U+FFFF in UTF-8.
bool isNonCharacterAt(std::string_view utf8, std::size_t index)
{
    // substr stops at the end of the text, so fewer than three remaining bytes never match.
    const std::string_view next = utf8.substr(index, 3);
    return next == "\xEF\xBF\xBE" || next == "\xEF\xBF\xBF";
}

}  // namespace

void appendEscaped(std::string& out, std::string_view utf8)
{
    for (std::size_t index = 0; index < utf8.size(); ++index) {
        const char byte = utf8[index];
        switch (byte) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default:
            // The unsigned compare keeps bytes of 0x80 and above, which belong to multi-byte
            // sequences, from counting as controls.
            if (static_cast<unsigned char>(byte) < 0x20 && !isAllowedControl(byte))
                break;
            if (isNonCharacterAt(utf8, index)) {
                // Together with the loop's increment, this skips all three bytes of the sequence.
                index += 2;
                break;
            }
            out += byte;
        }
    }
}

void appendEscapedCp950(std::string& out, std::string_view cp950)
{
    appendEscaped(out, tables::fromCp950(cp950));
}

}  // namespace exporters
