#pragma once

#include "tables/regional_settings.h"

#include <QLocale>

// The regional settings of a locale, for the program's number and date texts.
// A short date format with month names, or without a numeric form, gives way
// to yyyy/M/d, since dates are typed and stored as numbers.
tables::RegionalSettings regionalSettings(const QLocale& locale);

// Qt's own texts (the standard buttons, the calendar, context menus, file
// dialogs) in the language of locale, from Debian's qt6-translations-l10n;
// the program's own texts stay as they are. False when there is none.
bool installQtTranslations(const QLocale& locale);
