/*
 * Picks and readies the data folder: a folder beside the executable wins only when it already
 * holds StockID, else the user's generic data location is used. Preparing runs
 * tables::removeLeftTemporaries on any folder, then seeds only the user's folder, and only while
 * it lacks StockID.
 */
#include "app/program_options.h"

#include "tables/atomic_file.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace {

std::filesystem::path userDataFolder()
{
    return (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Project1").toStdString();
}

}  // namespace

std::filesystem::path defaultDataFolder()
{
    const std::filesystem::path beside = QCoreApplication::applicationDirPath().toStdString();
    return std::filesystem::exists(beside / "StockID") ? beside : userDataFolder();
}

void prepareDataFolder(const std::filesystem::path& folder)
{
    tables::removeLeftTemporaries(folder);
    if (folder != userDataFolder() || std::filesystem::exists(folder / "StockID"))
        return;
    // The path is relative to the executable's folder, so an executable in /usr/bin gives
    // /usr/share/project1/StockID.
    const std::filesystem::path installed =
        QCoreApplication::applicationDirPath().toStdString() + "/../share/project1/StockID";
    std::error_code ignored;  // without a folder or list, the window and the job report the missing list themselves
    std::filesystem::create_directories(folder, ignored);
    std::filesystem::copy_file(installed, folder / "StockID", ignored);
}
