#include "app/locale_settings.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

struct LocaleCase {
    const char* locale;
    const char* shortDateFormat;
    char dateSeparator;
    char decimalSeparator;
    char thousandSeparator;
    int currencyDecimals;
};

TEST(RegionalSettings, ComeFromTheLocaleWithANumericDateFormat)
{
    const LocaleCase cases[] = {
        {"zh_TW", "yyyy/M/d", '/', '.', ',', 2},
        {"en_US", "M/d/yy", '/', '.', ',', 2},
        {"de_DE", "dd/MM/yy", '.', ',', '.', 2},
        {"ja_JP", "yyyy/MM/dd", '/', '.', ',', 0},
        {"C", "yyyy/M/d", '/', '.', ',', 2},  // "d MMM yyyy" has a month name
    };
    for (const auto& c : cases) {
        const tables::RegionalSettings settings = regionalSettings(QLocale(c.locale));
        EXPECT_EQ(settings.shortDateFormat, c.shortDateFormat) << c.locale;
        EXPECT_EQ(settings.dateSeparator, c.dateSeparator) << c.locale;
        EXPECT_EQ(settings.decimalSeparator, c.decimalSeparator) << c.locale;
        EXPECT_EQ(settings.thousandSeparator, c.thousandSeparator) << c.locale;
        EXPECT_EQ(settings.currencyDecimals, c.currencyDecimals) << c.locale;
    }
}

TEST(QtTranslations, StandardButtonsSpeakTheDesktopsLanguage)
{
    int argc = 1;
    char name[] = "locale_settings_test";
    char* argv[] = {name, nullptr};
    const QCoreApplication application(argc, argv);
    EXPECT_FALSE(installQtTranslations(QLocale("xx_XX")));
    ASSERT_TRUE(installQtTranslations(QLocale("zh_TW"))) << "Debian's qt6-translations-l10n";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), QString("確定"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("取消"));
}

}  // namespace
