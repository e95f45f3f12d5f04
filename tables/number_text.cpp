#include "tables/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <system_error>

namespace tables {

namespace {

constexpr int kSignificantDigits = 15;

constexpr auto kPowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (auto& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// A finite value as significand * 10^exponent, the significand of at most
// 15 digits.
struct Decimal {
    bool negative = false;
    std::uint64_t significand = 0;
    int exponent = 0;
};

int digitCount(std::uint64_t value)
{
    const int guess = (std::bit_width(value) * 1233) >> 12;  // bits * log10(2), at most one short
    return guess + (value >= kPowersOfTen[std::size_t(guess)] ? 1 : 0);
}

// Digits before the decimal point; zero and values below 1 have none.
int integerDigits(const Decimal& d)
{
    return d.significand == 0 ? 0 : digitCount(d.significand) + d.exponent;
}

template <int Zeros>
void dropZeros(Decimal& d)
{
    constexpr std::uint64_t power = kPowersOfTen[Zeros];
    if (d.significand % power == 0) {
        d.significand /= power;
        d.exponent += Zeros;
    }
}

// Up to 15 trailing zeros, in four steps of constant division.
Decimal withoutTrailingZeros(Decimal d)
{
    if (d.significand == 0) {
        d.exponent = 0;
        return d;
    }
    dropZeros<8>(d);
    dropZeros<4>(d);
    dropZeros<2>(d);
    dropZeros<1>(d);
    return d;
}

// The one compiler extension the program keeps: a 53-bit mantissa times a
// power of ten up to 10^15 needs 103 bits, which GCC and Clang multiply in
// one instruction even in strict standard mode, and which a hand-made
// 128-bit type would only spell out more slowly.
__extension__ typedef unsigned __int128 Product;

// Magnitudes from 2^-16 to 2^49, where table values live, by exact integer
// arithmetic: the library's precise conversion is several times slower. Ties
// go to even as in that conversion, which serves all other magnitudes.
bool fifteenDigitsFast(double magnitude, Decimal& d)
{
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const int binaryExponent = int(bits >> 52) - 1075;  // magnitude = mantissa * 2^binaryExponent
    const int top = binaryExponent + 52;                // magnitude in [2^top, 2^(top+1))
    if (top < -16 || top >= 49)
        return false;
    const std::uint64_t mantissa = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const int shift = -binaryExponent;
    int point = ((top * 78913) >> 18) + 1;  // floor(top * log10(2)) + 1, at most one short
    Product scaled = 0;
    std::uint64_t whole = 0;
    for (;; ++point) {
        scaled = static_cast<Product>(mantissa) * kPowersOfTen[std::size_t(kSignificantDigits - point)];
        whole = std::uint64_t(scaled >> shift);
        if (whole < kPowersOfTen[kSignificantDigits])
            break;
    }
    const bool halfOrMore = (scaled >> (shift - 1)) & 1;
    const bool moreThanHalf = (scaled & ((Product(1) << (shift - 1)) - 1)) != 0;
    whole += halfOrMore && (moreThanHalf || (whole & 1)) ? 1 : 0;
    d.significand = whole;
    d.exponent = point - kSignificantDigits;
    return true;
}

// Reads "d.ddde+XX" as written by to_chars in scientific form.
void readScientific(const char* first, const char* last, Decimal& d)
{
    int fractionDigits = 0;
    bool afterPoint = false;
    for (; *first != 'e'; ++first) {
        if (*first == '.') {
            afterPoint = true;
            continue;
        }
        d.significand = d.significand * 10 + std::uint64_t(*first - '0');
        fractionDigits += afterPoint;
    }
    int exponent = 0;
    std::from_chars(first[1] == '+' ? first + 2 : first + 1, last, exponent);
    d.exponent = exponent - fractionDigits;
}

// The value's decimal expansion at 15 significant digits.
Decimal decimalOf(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    // Whole numbers, such as counts and amounts, need no scaling.
    if (magnitude < 1e15 && double(std::uint64_t(magnitude)) == magnitude) {
        d.significand = std::uint64_t(magnitude);
        return d;
    }
    if (!fifteenDigitsFast(magnitude, d)) {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                                          kSignificantDigits - 1);
        readScientific(buffer, result.ptr, d);
    }
    return d;
}

// Half away from zero: the significand is the magnitude.
void roundToDecimals(Decimal& d, int decimals)
{
    if (d.exponent >= -decimals)
        return;
    const int dropped = -decimals - d.exponent;
    if (dropped >= int(kPowersOfTen.size())) {
        d.significand = 0;
        return;
    }
    const std::uint64_t unit = kPowersOfTen[std::size_t(dropped)];
    d.significand = d.significand / unit + (d.significand % unit >= unit / 2 ? 1 : 0);
    d.exponent = -decimals;
}

struct FixedLayout {
    int minIntegerDigits = 1;
    int minDecimals = 0;
    bool grouped = false;
};

// Written from the last character back, so the digits come off the
// significand from the least significant one; zeros pad on either side.
std::string writeFixed(const Decimal& value, const FixedLayout& layout, const RegionalSettings& settings)
{
    // Zeros past the minimum decimals are dropped; the others cost nothing to keep.
    const Decimal d = -value.exponent > layout.minDecimals ? withoutTrailingZeros(value) : value;
    const bool minus = d.negative && d.significand != 0;
    const int shownInteger = std::max(integerDigits(d), layout.minIntegerDigits);
    const int fractionDigits = std::max(-d.exponent, 0);
    const int decimals = std::max(fractionDigits, layout.minDecimals);
    const int separators = layout.grouped && shownInteger > 0 ? (shownInteger - 1) / 3 : 0;

    std::string text(std::size_t(minus) + shownInteger + separators + (decimals > 0 ? decimals + 1 : 0), '0');
    char* out = text.data() + text.size() - (decimals - fractionDigits);
    std::uint64_t rest = d.significand;
    int zeros = std::max(d.exponent, 0);
    auto nextDigit = [&] {
        if (zeros > 0) {
            --zeros;
            return '0';
        }
        const char digit = char('0' + rest % 10);
        rest /= 10;
        return digit;
    };
    for (int j = 0; j < fractionDigits; ++j)
        *--out = nextDigit();
    if (decimals > 0)
        *--out = settings.decimalSeparator;
    for (int k = 0; k < shownInteger; ++k) {
        if (layout.grouped && k > 0 && k % 3 == 0)
            *--out = settings.thousandSeparator;
        *--out = nextDigit();
    }
    if (minus)
        *--out = '-';
    return text;
}

std::string writeExponent(const Decimal& value, const RegionalSettings& settings)
{
    const Decimal d = withoutTrailingZeros(value);
    char digits[20]{};
    const int count = int(std::to_chars(digits, digits + sizeof digits, d.significand).ptr - digits);
    char buffer[48];
    char* out = buffer;
    if (d.negative)
        *out++ = '-';
    *out++ = digits[0];
    if (count > 1) {
        *out++ = settings.decimalSeparator;
        out = std::copy(digits + 1, digits + count, out);
    }
    *out++ = 'E';
    out = std::to_chars(out, buffer + sizeof buffer, count + d.exponent - 1).ptr;
    return std::string(buffer, out);
}

std::string nonFiniteText(double value)
{
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

std::string generalText(const Decimal& d, const RegionalSettings& settings)
{
    const int point = integerDigits(d);
    if (d.significand != 0 && (point > kSignificantDigits || point < -3))
        return writeExponent(d, settings);
    return writeFixed(d, FixedLayout{}, settings);
}

// Only the first ".", and only the pattern characters "0", "#" and ",", count.
struct NumberPattern {
    FixedLayout layout{0, 0, false};
    int maxDecimals = 0;
};

NumberPattern readPattern(std::string_view pattern)
{
    NumberPattern p;
    bool afterPoint = false;
    for (char c : pattern) {
        switch (c) {
        case '.':
            afterPoint = true;
            break;
        case ',':
            p.layout.grouped |= !afterPoint;
            break;
        case '0':
        case '#':
            if (afterPoint) {
                ++p.maxDecimals;
                p.layout.minDecimals += c == '0';
            } else {
                p.layout.minIntegerDigits += c == '0';
            }
            break;
        default:
            break;
        }
    }
    return p;
}

std::optional<double> convert(const char* first, const char* last)
{
    double value = 0;
    const auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc() && result.ptr == last)
        return value;
    return std::nullopt;
}

// from_chars knows only "." as the decimal separator.
std::optional<double> convertWithPoint(const char* first, const char* last, const char* separator)
{
    char buffer[64];
    std::string longer;
    const auto size = std::size_t(last - first);
    char* copy = buffer;
    if (size > sizeof buffer) {
        longer.assign(first, last);
        copy = longer.data();
    } else {
        std::copy(first, last, buffer);
    }
    copy[separator - first] = '.';
    return convert(copy, copy + size);
}

// from_chars calls both overflow and underflow out of range; a value too
// small for a double still reads, as zero.
bool underflows(std::string_view number, char decimalSeparator)
{
    const std::size_t e = std::min(number.find('e'), number.find('E'));
    const std::string_view mantissa = number.substr(0, e);
    const std::size_t nonzero = mantissa.find_first_of("123456789");
    if (nonzero == std::string_view::npos)
        return false;
    const std::size_t separator = std::min(mantissa.find(decimalSeparator), mantissa.size());
    long magnitude = long(separator) - long(nonzero) - (nonzero < separator ? 1 : 0);
    long exponent = 0;
    bool negativeExponent = false;
    for (std::size_t i = e + 1; i < number.size(); ++i) {
        if (number[i] == '-')
            negativeExponent = true;
        else if (number[i] != '+')
            exponent = std::min(exponent * 10 + (number[i] - '0'), 100000L);
    }
    magnitude += negativeExponent ? -exponent : exponent;
    return magnitude < 0;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string formatNumber(double value, std::string_view pattern, const RegionalSettings& settings)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    const NumberPattern p = readPattern(pattern);
    Decimal d = decimalOf(value);
    roundToDecimals(d, p.maxDecimals);
    return writeFixed(d, p.layout, settings);
}

std::string generalNumberText(double value, const RegionalSettings& settings)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    return generalText(decimalOf(value), settings);
}

std::string fixedCurrencyText(double value, const RegionalSettings& settings)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    Decimal d = decimalOf(value);
    if (integerDigits(d) > kSignificantDigits)
        return generalText(d, settings);
    roundToDecimals(d, settings.currencyDecimals);
    return writeFixed(d, FixedLayout{1, settings.currencyDecimals, false}, settings);
}

namespace {

// Up to 15 digits and a power of ten are exact doubles, so one division
// rounds correctly; whole numbers need none.
double exactQuotient(std::uint64_t digits, std::size_t fractionDigits)
{
    const auto whole = double(static_cast<std::int64_t>(digits));
    return fractionDigits == 0 ? whole : whole / double(static_cast<std::int64_t>(kPowersOfTen[fractionDigits]));
}

// Any number in its full generality: blanks, signs, exponents, long digit runs.
// Out of line, so that a file read's plain numbers take a short call.
[[gnu::noinline]] std::optional<double> parseAnyNumber(std::string_view text, char decimalSeparator)
{
    const char* const end = text.data() + text.size();
    const char* p = text.data();
    while (p != end && *p == ' ')
        ++p;
    const char* numberStart = p;  // from_chars takes a minus sign but no plus
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p++ == '-';
        if (!negative)
            numberStart = p;
    }

    bool anyDigit = false;
    const char* separator = nullptr;
    std::uint64_t digits = 0;
    int digitCount = 0;
    int fractionDigits = 0;
    for (; p != end; ++p) {
        if (isDigit(*p)) {
            anyDigit = true;
            if (++digitCount <= kSignificantDigits)
                digits = digits * 10 + std::uint64_t(*p - '0');
            fractionDigits += separator != nullptr;
        } else if (*p == decimalSeparator && !separator) {
            separator = p;
        } else {
            break;
        }
    }
    if (!anyDigit && !separator)
        return std::nullopt;
    const bool hasExponent = p != end && (*p == 'E' || *p == 'e');
    if (hasExponent) {
        ++p;
        if (p != end && (*p == '+' || *p == '-'))
            ++p;
        const char* const exponentDigits = p;
        while (p != end && isDigit(*p))
            ++p;
        if (p == exponentDigits)
            return std::nullopt;
    }
    const char* const numberEnd = p;
    while (p != end && *p == ' ')
        ++p;
    if (p != end)
        return std::nullopt;
    // A separator without digits, "." or "-.", is a zero that from_chars refuses.
    if (!anyDigit)
        return negative ? -0.0 : 0.0;

    if (!hasExponent && digitCount <= kSignificantDigits) {
        const double magnitude = exactQuotient(digits, std::size_t(fractionDigits));
        return negative ? -magnitude : magnitude;
    }
    const std::optional<double> value = !separator || decimalSeparator == '.'
                                            ? convert(numberStart, numberEnd)
                                            : convertWithPoint(numberStart, numberEnd, separator);
    if (!value && underflows(std::string_view(numberStart, std::size_t(numberEnd - numberStart)), decimalSeparator))
        return negative ? -0.0 : 0.0;
    return value;
}

}  // namespace

double PlainDecimal::value() const
{
    return exactQuotient(digits, fractionDigits);
}

bool readNumber(std::string_view text, char decimalSeparator, double& value)
{
    if (const auto plain = readPlainDecimal(text, decimalSeparator)) {
        value = plain->value();
        return true;
    }
    const std::optional<double> number = parseAnyNumber(text, decimalSeparator);
    if (number)
        value = *number;
    return number.has_value();
}

}  // namespace tables
