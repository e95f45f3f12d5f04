#include "error_report.h"

#include "message_box.h"

#include "output/screen_text.h"

#include <QCoreApplication>

QString errorBoxText(const QString& message)
{
    return !message.isEmpty() && message.back() > QChar('.') ? message + "." : message;
}

void reportError(QWidget* parent, const QString& message)
{
    MessageBox::show(parent, QMessageBox::Critical, QCoreApplication::applicationName(), errorBoxText(message),
                     QMessageBox::Ok);
}

void reportError(QWidget* parent, const std::exception& error)
{
    // The core's messages are code page 950 text.
    reportError(parent, screenText(error.what()));
}
