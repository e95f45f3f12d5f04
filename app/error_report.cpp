#include "app/error_report.h"

#include "dialogs/message_box.h"

#include "bridge/text.h"

#include <QCoreApplication>

QString errorBoxText(const QString& message)
{
    // A message of our own in Chinese already ends with its full stop.
    const bool ended = message.isEmpty() || message.back() <= QChar('.') || message.back() == u'。';
    return ended ? message : message + ".";
}

void reportError(QWidget* parent, const QString& message)
{
    dialogs::MessageBox::show(parent, QMessageBox::Critical, QCoreApplication::applicationName(), errorBoxText(message),
                     QMessageBox::Ok);
}

void reportError(QWidget* parent, const std::exception& error)
{
    // The core's messages are code page 950 text.
    reportError(parent, bridge::screenText(error.what()));
}
