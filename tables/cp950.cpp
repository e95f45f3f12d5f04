/*
 * Converts between UTF-8, the locale's codeset and CP950 through iconv. A Converter writes "?" for
 * each sequence it cannot convert and resumes after a length that each direction supplies. The two
 * fixed directions keep one converter per thread, while the locale direction opens a new one on
 * each call. The remaining functions only inspect bytes. isCp950Text checks lead and trail pairs,
 * looksLikeUtf8 needs well-formed UTF-8 with at least one multibyte sequence, and cutToWidth cuts
 * to a byte width without splitting a double-byte character.
 */
#include "tables/cp950.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <stdexcept>

namespace tables {
namespace {

// One open converter per direction: the exporters convert every cell.
class Converter {
public:
    Converter(const char* to, const char* from) : m_handle(iconv_open(to, from))
    {
        // iconv_open signals failure with the value -1 cast to iconv_t.
        if (m_handle == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    ~Converter() { iconv_close(m_handle); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts text; each input sequence that has no form in the target
    // becomes "?" and the conversion goes on after skipUnconvertible(...) bytes.
    template <typename SkipLength>
    std::string convert(std::string_view text, SkipLength skipUnconvertible)
    {
        // Resetting the shift state keeps a reused converter from carrying state over from the
        // previous text.
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        // Ten input bytes start with a 24-byte buffer, which doubles on each E2BIG.
        std::string result(text.size() * 2 + 4, '\0');
        char* in = const_cast<char*>(text.data());
        std::size_t inLeft = text.size();
        std::size_t written = 0;
        while (inLeft > 0) {
            char* out = result.data() + written;
            std::size_t outLeft = result.size() - written;
            const std::size_t status = iconv(m_handle, &in, &inLeft, &out, &outLeft);
            // iconv advances the output even when it fails, so the count is updated before the
            // status is checked.
            written = result.size() - outLeft;
            if (status != static_cast<std::size_t>(-1))
                break;
            if (errno == E2BIG) {
                result.resize(result.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL (a sequence cut short at the end)
            const std::size_t skip = std::min(inLeft, skipUnconvertible(std::string_view(in, inLeft)));
            in += skip;
            inLeft -= skip;
            // This makes room for the "?".
            if (written == result.size())
                result.resize(result.size() * 2);
            result[written++] = '?';
        }
        result.resize(written);
        return result;
    }

private:
    iconv_t m_handle;
};

std::size_t utf8SequenceLength(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text.front());
    // A stray continuation byte counts as length 1. The cut-off "\xE4\xB8" expects 3 bytes but
    // returns 2, skipping both.
    std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A broken sequence is skipped up to the next byte that could start one.
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return i;
    }
    return length;
}

std::size_t cp950SequenceLength(std::string_view text)
{
    // A lead byte at the very end is skipped alone.
    return isLeadByte(text.front()) && text.size() > 1 ? 2 : 1;
}

}  // namespace

std::string toCp950(std::string_view utf8)
{
    // Opened on the thread's first call and reused by every later call on that thread.
    thread_local Converter converter("CP950", "UTF-8");
    return converter.convert(utf8, utf8SequenceLength);
}

std::string fromCp950(std::string_view cp950)
{
    thread_local Converter converter("UTF-8", "CP950");
    return converter.convert(cp950, cp950SequenceLength);
}

std::optional<std::string> toCp950FromLocale(std::string_view text)
{
    // Opened from the current locale's codeset on each call. Any unconvertible byte makes the
    // result nullopt, not a text with "?".
    Converter converter("CP950", ::nl_langinfo(CODESET));
    bool complete = true;
    std::string converted = converter.convert(text, [&](std::string_view) {
        complete = false;
        return std::size_t{1};
    });
    return complete ? std::optional(std::move(converted)) : std::nullopt;
}

bool isCp950Text(std::string_view text)
{
    const auto isTrail = [](unsigned char byte) { return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xFE); };
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Eight plain ASCII bytes at a step: a trade file is mostly numbers.
        for (std::uint64_t word = 0; at + sizeof word <= text.size(); at += sizeof word) {
            std::memcpy(&word, text.data() + at, sizeof word);
            if (word & 0x8080808080808080)
                break;
        }
        if (at == text.size())
            break;
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80)
            continue;
        // A lead byte must be followed by a trail byte; a lead byte at the end fails. The ++ here
        // consumes the trail byte, and the loop's ++ moves past it.
        if (!isLeadByte(text[at]) || ++at == text.size() || !isTrail(static_cast<unsigned char>(text[at])))
            return false;
    }
    return true;
}

bool looksLikeUtf8(std::string_view text)
{
    bool multiByte = false;
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // 110xxxxx starts 2 bytes, 1110xxxx 3 and 11110xxx 4. A continuation byte or 0xF8 and
        // above cannot start a sequence.
        const std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || at + length > text.size())
            return false;
        for (std::size_t next = at + 1; next < at + length; ++next) {
            if ((static_cast<unsigned char>(text[next]) & 0xC0) != 0x80)
                return false;
        }
        multiByte = multiByte || length > 1;
        at += length;
    }
    // Pure ASCII gives false: only a multibyte sequence counts as evidence of UTF-8.
    return multiByte;
}

std::string_view cutToWidth(std::string_view text, std::size_t width)
{
    if (text.size() <= width)
        return text;
    std::size_t end = 0;
    while (end < width) {
        // At width 5, "AB" followed by two double-byte characters keeps 4 bytes, since the second
        // character would end at 6.
        const std::size_t length = isLeadByte(text[end]) ? 2 : 1;
        if (end + length > width)
            break;
        end += length;
    }
    return text.substr(0, end);
}

}  // namespace tables
