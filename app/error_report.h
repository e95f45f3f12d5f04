#pragma once

#include <QString>

#include <exception>
#include <utility>

class QWidget;

// The message an error box shows: the error's own text, with "." added
// when its last character sorts after ".".
QString errorBoxText(const QString& message);

// The program's one error report: a critical box captioned with the
// application's title. The failed command simply ends; the window stays.
void reportError(QWidget* parent, const QString& message);
void reportError(QWidget* parent, const std::exception& error);

// A handler for a signal that reports whatever it throws, since nothing may
// be thrown back into the event loop.
template <typename Handler>
auto reported(QWidget* parent, Handler handler)
{
    return [parent, handler = std::move(handler)](auto&&...) {
        try {
            handler();
        } catch (const std::exception& error) {
            reportError(parent, error);
        }
    };
}
