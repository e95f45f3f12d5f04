#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace tables {

// The first of the given bytes from first on, or last, eight bytes to a
// step: a trade file is searched for a billion TABs and line breaks, of
// values and lines of every length, where a byte at a time guesses the end
// of each wrong.
template <unsigned char... bytes>
const char* findAnyOf(const char* first, const char* last)
{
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

}  // namespace tables
