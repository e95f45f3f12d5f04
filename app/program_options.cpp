#include "app/program_options.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

std::filesystem::path userDataFolder()
{
    return (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Project1").toStdString();
}

}  // namespace

std::filesystem::path defaultDataFolder()
{
    const QString beside = QCoreApplication::applicationDirPath();
    return QFileInfo(beside).isWritable() ? std::filesystem::path(beside.toStdString()) : userDataFolder();
}

void prepareDataFolder(const std::filesystem::path& folder)
{
    if (folder != userDataFolder() || std::filesystem::exists(folder / "StockID"))
        return;
    const std::filesystem::path installed =
        QCoreApplication::applicationDirPath().toStdString() + "/../share/project1/StockID";
    std::error_code ignored;  // without a folder or list, the window and the job report the missing list themselves
    std::filesystem::create_directories(folder, ignored);
    std::filesystem::copy_file(installed, folder / "StockID", ignored);
}
