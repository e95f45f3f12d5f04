#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tables {

// The first of the given bytes from first on, or last, sixteen bytes to a
// step where the processor compares them at once, else eight: a trade file
// is searched for a billion TABs and line breaks, of values and lines of
// every length, where a byte at a time guesses the end of each wrong.
template <unsigned char... bytes>
const char* findAnyOf(const char* first, const char* last)
{
#if defined(__SSE2__)
    for (; last - first >= 16; first += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
        const __m128i found = (_mm_cmpeq_epi8(chunk, _mm_set1_epi8(static_cast<char>(bytes))) | ...);
        if (const int mask = _mm_movemask_epi8(found))
            return first + std::countr_zero(static_cast<unsigned>(mask));
    }
#endif
    static_assert(std::endian::native == std::endian::little, "the first match is the lowest byte");
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highBits = ones * 0x80;
    // Marks each zero byte, and maybe bytes after the first: never one before it.
    constexpr auto zeroBytes = [](std::uint64_t word) { return (word - ones) & ~word & highBits; };
    for (; last - first >= 8; first += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, first, sizeof word);
        if (const std::uint64_t found = (zeroBytes(word ^ (ones * bytes)) | ...))
            return first + std::countr_zero(found) / 8;
    }
    while (first != last && ((static_cast<unsigned char>(*first) != bytes) && ...))
        ++first;
    return first;
}

// Bytes past the end of a search by forEachByte that it reads.
inline constexpr std::size_t forEachBytePadding = 16;

// Calls found with each place of byte from first to last, in order, where
// forEachBytePadding bytes past last are ours to read: each step of eight
// or sixteen bytes is looked at once, however many of them match.
template <unsigned char byte, typename Found>
void forEachByte(const char* first, const char* last, Found found)
{
#if defined(__SSE2__)
    constexpr std::ptrdiff_t step = 16;
    constexpr int bitsPerByte = 1;
    const auto matches = [](const char* at) -> std::uint64_t {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(static_cast<char>(byte)))));
    };
#else
    constexpr std::ptrdiff_t step = 8;
    constexpr int bitsPerByte = 8;
    // The top bit of each byte that matches: no byte's sum carries into the next.
    const auto matches = [](const char* at) {
        constexpr std::uint64_t lowBits = 0x7F7F7F7F7F7F7F7F;
        std::uint64_t word = 0;
        std::memcpy(&word, at, sizeof word);
        word ^= 0x0101010101010101 * byte;
        return ~(((word & lowBits) + lowBits) | word | lowBits);
    };
#endif
    for (const char* at = first; at < last; at += step) {
        std::uint64_t marks = matches(at);
        if (last - at < step)
            marks &= (std::uint64_t{1} << ((last - at) * bitsPerByte)) - 1;
        for (; marks != 0; marks &= marks - 1)
            found(at + std::countr_zero(marks) / bitsPerByte);
    }
}

}  // namespace tables
