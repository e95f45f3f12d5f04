#include "tables/date_text.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace tables {

namespace {

// Date formats hold no hours or minutes, so the letters are read in either case.
char letterOf(char c)
{
    return c == 'Y' ? 'y' : c == 'm' ? 'M' : c == 'D' ? 'd' : c;
}

void appendPadded(std::string& text, int value, int width)
{
    if (value < 0) {
        text += '-';
        value = -value;
    }
    char buffer[12];
    const auto length = int(std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer);
    if (length < width)
        text.append(std::size_t(width - length), '0');
    text.append(buffer, std::size_t(length));
}

enum class Part { Year, Month, Day };

// Text is code page 950: the trail byte of a double-byte character may look
// like a format letter, so such characters are passed over whole.
std::size_t charLength(std::string_view text, std::size_t i)
{
    return static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size() ? 2 : 1;
}

int partIndex(char formatChar)
{
    switch (letterOf(formatChar)) {
    case 'y':
        return int(Part::Year);
    case 'M':
        return int(Part::Month);
    case 'd':
        return int(Part::Day);
    default:
        return -1;
    }
}

// Parts in the order the letters first occur; a part the format lacks goes last.
std::array<Part, 3> partOrder(std::string_view format)
{
    std::array<std::size_t, 3> firstAt{format.size(), format.size(), format.size()};
    for (std::size_t i = 0; i < format.size(); i += charLength(format, i)) {
        const int part = partIndex(format[i]);
        if (part >= 0)
            firstAt[std::size_t(part)] = std::min(firstAt[std::size_t(part)], i);
    }
    std::array<Part, 3> order{Part::Year, Part::Month, Part::Day};
    std::stable_sort(order.begin(), order.end(),
                     [&](Part a, Part b) { return firstAt[std::size_t(a)] < firstAt[std::size_t(b)]; });
    return order;
}

struct Number {
    int value = 0;
    int digits = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Up to three numbers of at most four digits, separated by the separator,
// blanks around each. Returns how many, or 0 when the text is not of that form.
int readNumbers(std::string_view text, char separator, std::array<Number, 3>& numbers)
{
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && text[i] == ' ')
            ++i;
    };
    for (int count = 0; count < 3;) {
        skipBlanks();
        Number& number = numbers[std::size_t(count)];
        for (; i < text.size() && isDigit(text[i]); ++i) {
            if (++number.digits > 4)
                return 0;
            number.value = number.value * 10 + (text[i] - '0');
        }
        if (number.digits == 0)
            return 0;
        ++count;
        const std::size_t afterNumber = i;
        skipBlanks();
        if (i == text.size())
            return count;
        // A blank separator is already passed over as blanks.
        if (text[i] == separator)
            ++i;
        else if (separator != ' ' || i == afterNumber)
            return 0;
    }
    return 0;
}

// One or two digits name a year within the 100 years from 50 before currentYear.
int fullYear(Number number, int currentYear)
{
    if (number.digits > 2)
        return number.value;
    const int first = currentYear - 50;
    return first + ((number.value - first) % 100 + 100) % 100;
}

}  // namespace

std::chrono::year currentYear()
{
    return std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())).year();
}

std::string formatDate(std::chrono::year_month_day date, const RegionalSettings& settings)
{
    const std::string_view format = settings.shortDateFormat;
    const int year = int(date.year());
    std::string text;
    text.reserve(format.size() + 4);
    for (std::size_t i = 0; i < format.size();) {
        if (charLength(format, i) == 2) {
            text.append(format.substr(i, 2));
            i += 2;
            continue;
        }
        const char c = format[i];
        int run = 1;
        while (i + std::size_t(run) < format.size() && format[i + std::size_t(run)] == c)
            ++run;
        i += std::size_t(run);
        switch (letterOf(c)) {
        case 'y':  // one or two letters give the two-digit year, more the full year
            run <= 2 ? appendPadded(text, (year % 100 + 100) % 100, 2) : appendPadded(text, year, 4);
            break;
        case 'M':
            appendPadded(text, int(unsigned(date.month())), std::min(run, 2));
            break;
        case 'd':
            appendPadded(text, int(unsigned(date.day())), std::min(run, 2));
            break;
        case '/':
            text.append(std::size_t(run), settings.dateSeparator);
            break;
        default:
            text.append(std::size_t(run), c);
        }
    }
    return text;
}

std::optional<std::chrono::year_month_day> parseDate(std::string_view text, const RegionalSettings& settings,
                                                     std::chrono::year currentYear)
{
    std::array<Number, 3> numbers{};
    const int count = readNumbers(text, settings.dateSeparator, numbers);
    // A four-digit first number is a year whatever the format's order, so
    // dates written as yyyy/M/d (Taiwan's own form) read under any settings.
    const std::array<Part, 3> order = count == 3 && numbers[0].digits == 4
                                          ? std::array{Part::Year, Part::Month, Part::Day}
                                          : partOrder(settings.shortDateFormat);
    // Two numbers leave out the year, which only works when it sits at either end.
    if (count < 2 || (count == 2 && order[1] == Part::Year))
        return std::nullopt;

    int year = int(currentYear);
    unsigned month = 0;
    unsigned day = 0;
    std::size_t next = 0;
    for (Part part : order) {
        if (part == Part::Year && count == 2)
            continue;
        const Number number = numbers[next++];
        if (part == Part::Year)
            year = fullYear(number, int(currentYear));
        else if (part == Part::Month)
            month = unsigned(number.value);
        else
            day = unsigned(number.value);
    }
    if (year < 1 || year > 9999)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
    if (!date.ok())
        return std::nullopt;
    return date;
}

}  // namespace tables
