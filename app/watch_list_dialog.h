#pragma once

#include "collect/directory_refresh.h"
#include "tables/regional_settings.h"
#include "tables/table.h"
#include "watch/watch_list.h"

#include <QDialog>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QStringListModel;
class QTableWidget;

// 清單: the watch list "StockID" edited in the program. A code is added by
// its code or a part of its name, completed from the directory of every
// security the answers named; what the answers said otherwise of a listed
// code (a new name, the other market, days unseen) is shown, and taken only
// when the user asks. Every change goes to the file at once.
class WatchListDialog : public QDialog {
    Q_OBJECT

public:
    using RefreshMaker = std::function<std::unique_ptr<collect::DirectoryRefresh>()>;

    WatchListDialog(const std::filesystem::path& folder, watch::DirectoryFile directory, const tables::RegionalSettings& settings,
                    std::function<std::vector<std::chrono::sys_days>()> collectedDays, RefreshMaker makeRefresh,
                    QWidget* parent);

    // Reads the list and the directory as the files hold them now.
    void refresh();

    QLineEdit* codeEdit;
    QPushButton* addButton;
    QPushButton* removeButton;
    QPushButton* newsButton;
    QPushButton* refreshButton;  // 更新目錄: the exchange's lists of every security
    QTableWidget* listView;
    QLabel* problem;  // why the list cannot be edited
    QLabel* status;

signals:
    // "StockID" changed: the import goes by the new list.
    void listChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void addTyped();
    void removeSelected();
    void takeNewsOfSelected();
    void refreshDirectory();
    void showList(const tables::Table& stocks);
    // The code the text names: a code, or a code and its name as completed, or a part of one name.
    std::optional<std::string> codeOf(const QString& text);
    std::vector<std::string> selectedCodes(bool withNewsOnly = false) const;
    void changed();

    watch::WatchListFile m_list;
    watch::DirectoryFile m_directoryFile;
    std::function<std::vector<std::chrono::sys_days>()> m_collectedDays;
    tables::Table m_directory;
    QStringListModel* m_offered;  // what the code editor completes from
    RefreshMaker m_makeRefresh;
    std::unique_ptr<collect::DirectoryRefresh> m_refresh;
    std::vector<bool> m_hasNews;  // by row of the list view
};
