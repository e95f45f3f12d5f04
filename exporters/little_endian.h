#pragma once

#include <cstdint>
#include <string>

// The integers of the Excel 97-2003 file, lowest byte first whatever the
// machine's own order.
namespace exporters::little_endian {

// Writes the value at `at` and returns the place after it.
constexpr char* put16(char* at, std::uint16_t value)
{
    at[0] = static_cast<char>(value & 0xFF);
    at[1] = static_cast<char>(value >> 8);
    return at + 2;
}

constexpr char* put32(char* at, std::uint32_t value)
{
    at = put16(at, static_cast<std::uint16_t>(value));
    return put16(at, static_cast<std::uint16_t>(value >> 16));
}

inline void put16(std::string& out, std::uint16_t value)
{
    char bytes[2];
    put16(bytes, value);
    out.append(bytes, sizeof bytes);
}

inline void put32(std::string& out, std::uint32_t value)
{
    char bytes[4];
    put32(bytes, value);
    out.append(bytes, sizeof bytes);
}

}  // namespace exporters::little_endian
