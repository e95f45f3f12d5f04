/*
 * A line edit whose shown text is always rebuilt from m_date in the regional short date format.
 * When editing ends, typed text is parsed back; text that does not parse restores the previous
 * date. The trailing drop-down action opens a popup calendar, and a click there sets the date and
 * hides the calendar.
 */
#include "app/date_edit.h"

#include "app/glyphs.h"

#include "bridge/dates.h"
#include "bridge/text.h"
#include "tables/date_text.h"

#include <QAction>
#include <QCalendarWidget>

#include <chrono>

DateEdit::DateEdit(const tables::RegionalSettings& settings, QWidget* parent)
    : QLineEdit(parent), m_settings(settings), m_calendar(new QCalendarWidget(this))
{
    // As a popup, the calendar is a top-level window; showCalendar places it in global coordinates
    // below the field.
    m_calendar->setWindowFlag(Qt::Popup);
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate date) {
        setDate(date);
        m_calendar->hide();
    });
    QAction* dropDown = addAction(glyphs::dropDown(), QLineEdit::TrailingPosition);
    connect(dropDown, &QAction::triggered, this, &DateEdit::showCalendar);
    connect(this, &QLineEdit::editingFinished, this, &DateEdit::commitText);
}

void DateEdit::setDate(std::optional<QDate> date)
{
    m_date = date;
    // Setting the text only from m_date keeps the two consistent; nullopt clears the field.
    setText(date ? bridge::screenText(dateText(*date)) : QString());
}

std::string DateEdit::dateText(QDate date) const
{
    return tables::formatDate(std::chrono::year_month_day(bridge::toDay(date)), m_settings);
}

void DateEdit::commitText()
{
    const QString typed = text().trimmed();
    if (typed.isEmpty()) {
        setDate(std::nullopt);
        return;
    }
    const std::optional<QDate> date = readDate(bridge::coreText(typed));
    // For example, with a date set, typing letters and leaving the field puts the old date's text
    // back rather than keeping the letters.
    setDate(date ? date : m_date);  // text that is no date is refused
}

std::optional<QDate> DateEdit::readDate(std::string_view text) const
{
    const auto date = tables::parseDate(text, m_settings, tables::currentYear());
    // The parsed day is carried through sys_days to a QDate; a parse failure gives nullopt.
    return date ? std::optional(bridge::toQDate(std::chrono::sys_days(*date))) : std::nullopt;
}

void DateEdit::showCalendar()
{
    // With no date yet, the calendar opens on today.
    m_calendar->setSelectedDate(m_date.value_or(QDate::currentDate()));
    // Just below the field's bottom-left corner.
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus();
}
