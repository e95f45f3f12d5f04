/*
 * Derives the core's regional settings from a QLocale: a numeric short date pattern and its
 * separator, single-byte decimal and group separators, and the number of currency decimals. It
 * also installs Qt's translations for the locale.
 */
#include "app/locale_settings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>

namespace {

// A separator the core can hold in one byte, or the fallback.
char singleByte(const QString& text, char fallback)
{
    // For example, a locale whose group separator is a non-breaking space gets ',' instead, since
    // that character is not ASCII.
    return text.size() == 1 && text.front().unicode() < 0x80 ? text.front().toLatin1() : fallback;
}

// The numeric pattern in the core's form ("/" standing for the separator) and
// its separator, or nothing when the pattern is not numeric.
std::optional<std::pair<std::string, char>> numericDatePattern(const QString& pattern)
{
    // Matches three runs of y, M or d joined by the same single character, which must be neither a
    // word character nor an apostrophe; \2 forces the second separator to repeat the first. For
    // example, "d.M.yy" gives ("d/M/yy", '.').
    static const QRegularExpression numeric(R"(^(y{1,4}|M{1,2}|d{1,2})([^\w'])(y{1,4}|M{1,2}|d{1,2})\2(y{1,4}|M{1,2}|d{1,2})$)");
    const auto match = numeric.match(pattern);
    // A non-ASCII separator is refused because the core holds it in one byte.
    if (!match.hasMatch() || match.captured(2).front().unicode() >= 0x80)
        return std::nullopt;
    const std::string parts = (match.captured(1) + match.captured(3) + match.captured(4)).toStdString();
    // Each of y, M and d must appear, so a pattern such as "d/d/yy" is refused.
    for (const char letter : {'y', 'M', 'd'}) {
        if (parts.find(letter) == std::string::npos)
            return std::nullopt;
    }
    return std::pair((match.captured(1) + "/" + match.captured(3) + "/" + match.captured(4)).toStdString(),
                     match.captured(2).front().toLatin1());
}

// Digits after the decimal point of the locale's money amounts.
int currencyDecimals(const QLocale& locale)
{
    // One unit is formatted as money and the digits after the last decimal point are counted,
    // stopping at the first non-digit. For example, "$1.00" gives 2, and an amount with no decimal
    // point gives 0.
    const QString amount = locale.toCurrencyString(1.0);
    const qsizetype point = amount.lastIndexOf(locale.decimalPoint());
    if (point < 0)
        return 0;
    int digits = 0;
    for (qsizetype i = point + 1; i < amount.size() && amount[i].isDigit(); ++i)
        ++digits;
    return digits;
}

}  // namespace

tables::RegionalSettings regionalSettings(const QLocale& locale)
{
    tables::RegionalSettings settings;
    // When the pattern is not numeric, the defaults in settings stay in place.
    if (const auto pattern = numericDatePattern(locale.dateFormat(QLocale::ShortFormat))) {
        settings.shortDateFormat = pattern->first;
        settings.dateSeparator = pattern->second;
    }
    settings.decimalSeparator = singleByte(locale.decimalPoint(), '.');
    settings.thousandSeparator = singleByte(locale.groupSeparator(), ',');
    settings.currencyDecimals = currencyDecimals(locale);
    return settings;
}

bool installQtTranslations(const QLocale& locale)
{
    // The translator is parented to the application, so once installed it lives as long as the
    // application. If loading or installing fails, it is deleted here.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}
