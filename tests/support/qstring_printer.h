#pragma once

#include <QString>

#include <ostream>

// Failures show the texts, not their UTF-16 units.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
