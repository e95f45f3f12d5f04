#include "app/program_options.h"

#include <QCoreApplication>

std::filesystem::path besideExecutable()
{
    return QCoreApplication::applicationDirPath().toStdString();
}
