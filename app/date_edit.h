#pragma once

#include "tables/regional_settings.h"

#include <QDate>
#include <QLineEdit>

#include <optional>

class QCalendarWidget;

// A date field that may be empty, unlike QDateEdit: the date is typed whole
// in the short date format, or picked from a drop-down calendar. Typed text
// is taken when editing ends; text that is no date is refused, so the value
// is always a date or nothing.
class DateEdit : public QLineEdit {
    Q_OBJECT

public:
    DateEdit(const tables::RegionalSettings& settings, QWidget* parent = nullptr);

    std::optional<QDate> date() const { return m_date; }
    // A date as the editor shows it: the short date format, code page 950.
    std::string dateText(QDate date) const;
    void setDate(std::optional<QDate> date);
    // A text in the short date format (code page 950), as a date.
    std::optional<QDate> readDate(std::string_view text) const;
    // Takes the typed text now, as leaving the field would.
    void commitText();
    void showCalendar();

private:
    const tables::RegionalSettings m_settings;
    std::optional<QDate> m_date;
    QCalendarWidget* m_calendar;
};
