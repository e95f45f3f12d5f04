#pragma once

#include "collect/directory_refresh.h"
#include "tables/regional_settings.h"
#include "tables/table.h"
#include "watch/watch_list.h"

#include <QDialog>
#include <QStringList>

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

    // trades: the window's trade table, whose latest day of each code the list shows.
    WatchListDialog(const std::filesystem::path& folder, watch::DirectoryFile directory, const tables::RegionalSettings& settings,
                    const tables::Table& trades, RefreshMaker makeRefresh, QWidget* parent);

    // Reads the list and the directory as the files hold them now.
    void refresh();

    QLineEdit* codeEdit;  // codes or names; a pasted column adds them all
    QPushButton* addButton;
    QPushButton* addUnknownButton;  // the codes the directory did not know, only by this explicit choice
    QPushButton* removeButton;
    QPushButton* newsButton;
    QPushButton* refreshButton;  // 更新目錄: the exchange's lists of every security
    QPushButton* closeButton;
    QLineEdit* filterEdit;  // narrows the rows by code or name
    QTableWidget* listView;
    QLabel* problem;  // why the list cannot be edited
    QLabel* status;

signals:
    // "StockID" changed: the import goes by the new list.
    void listChanged();

protected:
    void showEvent(QShowEvent* event) override;
    // Closing stops 更新目錄.
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void addTyped();
    void addUnknown();
    // Adds codes (code page 950) and says in one line what came of them, notes included.
    void addCodes(const std::vector<std::string>& codes, bool evenIfUnknown, const QStringList& notes);
    void removeSelected();
    void undo();
    void takeNewsOfSelected();
    void refreshDirectory();
    void stopRefresh();
    void offerCompletions(const QString& typed);
    void showList(const tables::Table& stocks);
    void filterRows();
    void showQuote(int row, std::optional<int> record, std::optional<std::chrono::sys_days> latestDay);
    // The code an entry names: a code, a code and its name as completed,
    // an exact name, or a part of one name only (warrants' left out).
    struct Lookup {
        std::optional<std::string> code;  // code page 950
        std::size_t namesHolding = 0;     // how many names hold the entry
    };
    Lookup codeOf(const std::string& entry) const;
    std::vector<std::string> selectedCodes(bool withNewsOnly = false) const;
    void select(const std::string& code);
    void changed();

    watch::WatchListFile m_list;
    watch::DirectoryFile m_directoryFile;
    const tables::Table& m_trades;
    tables::Table m_directory;
    QStringListModel* m_offered;  // what the code editor completes from
    QStringList m_plainLines;     // the directory's lines but warrants'
    RefreshMaker m_makeRefresh;
    std::unique_ptr<collect::DirectoryRefresh> m_refresh;
    std::vector<std::string> m_unknown;       // the last entries the directory did not know, as cleaned codes
    std::function<void()> m_undo;             // takes the dialog's last change back
};
