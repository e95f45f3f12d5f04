/*
 * Edits the list of codes to collect, a file in the data folder, against a directory of securities
 * read from its own file. refresh rereads both files and rebuilds the completion lines and the
 * table, where each listed code shows its latest quote from the trade table and the news text
 * worked out from the directory. A list file that fails to read locks the editing controls until
 * it is mended. Adds and removals go through the list file and keep a one-step undo; then changed
 * rereads everything and emits listChanged. A directory refresh runs as its own object, ends with
 * a reread, and is dropped when the dialog hides.
 */
#include "app/watch_list_dialog.h"

#include "bridge/dates.h"
#include "bridge/text.h"
#include "chart/chart_painter.h"
#include "dialogs/message_box.h"
#include "tables/trade_dates.h"
#include "tables/trade_tables.h"
#include "watch/code_entry.h"
#include "watch/directory.h"

#include <QCompleter>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStringListModel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

namespace StockField = tables::StockField;
namespace DirectoryField = tables::DirectoryField;

const QString caption = QStringLiteral("清單");

// "2330 台積電（上市 股票）": what the completion offers and the list reads back.
QString directoryLine(const tables::Table& directory, int row)
{
    // An empty kind adds no space: market 上市 with no kind gives （上市）, and with kind 股票 it gives
    // （上市 股票）.
    const QString kind = bridge::screenText(directory.text(row, DirectoryField::Kind));
    return QStringLiteral("%1 %2（%3%4）")
        .arg(bridge::screenText(directory.text(row, DirectoryField::StockId)),
             bridge::screenText(directory.text(row, DirectoryField::StockName)),
             bridge::screenText(directory.text(row, DirectoryField::Market)), kind.isEmpty() ? kind : " " + kind);
}

void warn(QWidget* parent, const QString& text)
{
    dialogs::MessageBox::show(parent, QMessageBox::Warning, caption, text, QMessageBox::Ok);
}

// Warrants crowd the completion by the thousand: they are offered only to
// a text that is the start of a warrant's code.
bool isWarrantCode(std::string_view code)
{
    // Only codes of exactly six characters count: 031234 and 712345 do, while 2330 and 0212345 do
    // not.
    return code.size() == 6 && ((code[0] == '0' && code[1] >= '3' && code[1] <= '8') || code[0] == '7');
}

constexpr int columnCount = 9;

// A cell that sorts by its number, not its text.
class NumberItem : public QTableWidgetItem {
public:
    static constexpr int valueRole = Qt::UserRole + 1;
    bool operator<(const QTableWidgetItem& other) const override
    {
        return data(valueRole).toDouble() < other.data(valueRole).toDouble();
    }
};

QPushButton* button(const QString& caption, QWidget* parent)
{
    auto* created = new QPushButton(caption, parent);
    created->setAutoDefault(false);  // Enter in the code field adds once, by the field alone
    return created;
}

}  // namespace

WatchListDialog::WatchListDialog(const std::filesystem::path& folder, watch::DirectoryFile directory,
                                 const tables::RegionalSettings& settings, const tables::Table& trades,
                                 RefreshMaker makeRefresh, QWidget* parent)
    : QDialog(parent), m_list(folder, settings), m_directoryFile(std::move(directory)), m_trades(trades),
      m_directory(tables::makeDirectoryTable(settings)), m_makeRefresh(std::move(makeRefresh))
{
    setWindowTitle("清單：要收集的證券（StockID）");
    codeEdit = new QLineEdit(this);
    codeEdit->setPlaceholderText("代號或名稱；貼上多個代號可一次加入");
    addButton = button("加入(&A)", this);
    addUnknownButton = button("加入未知代號(&U)", this);
    addUnknownButton->setToolTip("把證券目錄中沒有的代號照樣加入");
    // Hidden until addCodes finds codes that the directory lacks.
    addUnknownButton->hide();
    removeButton = button("移除(&R)", this);
    newsButton = button("採用新名稱與市場(&N)", this);
    refreshButton = button("更新目錄(&D)", this);
    refreshButton->setToolTip("從證交所的 ISIN 清單取得每一種證券的名稱、種類與產業別");
    closeButton = button("關閉(&C)", this);
    status = new QLabel(this);
    status->setWordWrap(true);
    problem = new QLabel(this);
    problem->setStyleSheet("color: #b00000");
    problem->setWordWrap(true);
    filterEdit = new QLineEdit(this);
    filterEdit->setPlaceholderText("篩選代號或名稱");
    filterEdit->setClearButtonEnabled(true);
    listView = new QTableWidget(0, columnCount, this);
    listView->setHorizontalHeaderLabels({"代號", "名稱", "市場", "日期", "收盤", "漲跌", "漲跌幅", "成交張數", "交易所的資料"});
    // Every column fits its contents except the last, the exchange's data, which takes the
    // remaining width.
    for (int column = 0; column < columnCount - 1; ++column)
        listView->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    listView->horizontalHeader()->setSectionResizeMode(columnCount - 1, QHeaderView::Stretch);
    listView->verticalHeader()->hide();
    listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView->setSelectionBehavior(QAbstractItemView::SelectRows);
    listView->setTabKeyNavigation(false);  // Tab leaves the list
    // The list's own order until a header is clicked.
    listView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    listView->setSortingEnabled(true);

    auto* adding = new QHBoxLayout;
    adding->addWidget(codeEdit, 1);
    adding->addWidget(addButton);
    adding->addWidget(addUnknownButton);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(removeButton);
    buttons->addWidget(newsButton);
    buttons->addStretch();
    buttons->addWidget(refreshButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(adding);
    layout->addWidget(filterEdit);
    layout->addWidget(problem);
    layout->addWidget(listView, 1);
    layout->addWidget(status);
    layout->addLayout(buttons);
    resize(780, 460);

    // One completer for the dialog's life: a refresh may come from inside its own activation.
    m_offered = new QStringListModel(this);
    auto* completer = new QCompleter(m_offered, codeEdit);
    // MatchContains lets a name typed from its middle find the line, and not only a code typed
    // from its start.
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    codeEdit->setCompleter(completer);

    connect(addButton, &QPushButton::clicked, this, &WatchListDialog::addTyped);
    // Both the button and Return in the field add. Because no button is auto-default, one Return
    // adds only once.
    connect(codeEdit, &QLineEdit::returnPressed, this, &WatchListDialog::addTyped);
    // textEdited fires only for the user's typing, not for setText or clear, so text set by code
    // does not rebuild the completions.
    connect(codeEdit, &QLineEdit::textEdited, this, &WatchListDialog::offerCompletions);
    connect(addUnknownButton, &QPushButton::clicked, this, &WatchListDialog::addUnknown);
    connect(removeButton, &QPushButton::clicked, this, &WatchListDialog::removeSelected);
    connect(newsButton, &QPushButton::clicked, this, &WatchListDialog::takeNewsOfSelected);
    connect(refreshButton, &QPushButton::clicked, this, &WatchListDialog::refreshDirectory);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(filterEdit, &QLineEdit::textChanged, this, &WatchListDialog::filterRows);
    // Remove needs any selected row; take-news needs at least one selected row whose news flag is
    // set.
    connect(listView, &QTableWidget::itemSelectionChanged, this, [this] {
        removeButton->setEnabled(!selectedCodes().empty());
        newsButton->setEnabled(!selectedCodes(true).empty());
    });
}

void WatchListDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The list and the directory are reread on every show, since other windows may have changed
    // the files.
    refresh();
}

void WatchListDialog::hideEvent(QHideEvent* event)
{
    // Hiding cancels a running directory refresh, through stopRefresh.
    stopRefresh();
    QDialog::hideEvent(event);
}

void WatchListDialog::keyPressEvent(QKeyEvent* event)
{
    // Delete removes rows only when the table has focus, so in the text fields it still deletes
    // text. An Undo that reaches the dialog undoes the last list change.
    if (event->matches(QKeySequence::Delete) && listView->hasFocus())
        return removeSelected();
    if (event->matches(QKeySequence::Undo))
        return undo();
    QDialog::keyPressEvent(event);
}

void WatchListDialog::refresh()
{
    // The directory is reread each time. Its lines, without warrants, are built once here and
    // reused by offerCompletions.
    m_directory = m_directoryFile.read().table;
    m_plainLines.clear();
    for (int row = 0; row < m_directory.recordCount(); ++row) {
        if (!isWarrantCode(m_directory.text(row, DirectoryField::StockId)))
            m_plainLines << directoryLine(m_directory, row);
    }
    // Called with the current text, so warrants that match what is already typed stay offered.
    offerCompletions(codeEdit->text());
    try {
        showList(m_list.read());
        problem->hide();
    } catch (const std::exception& error) {
        // Never shown empty, never written: the user mends the file first.
        showList(tables::makeStockList({}));
        problem->setText(bridge::screenText(error.what()) + "\n請先修正這個檔案；清單在修正前不能更改。");
        problem->show();
    }
    // Only the code field, the add button and the table follow the problem; refresh and close stay
    // usable.
    for (QWidget* editing : std::initializer_list<QWidget*>{codeEdit, addButton, listView})
        editing->setEnabled(problem->isHidden());
    // No row is selected after a reread, so both selection buttons start disabled.
    removeButton->setEnabled(false);
    newsButton->setEnabled(false);
}

// The directory's lines but warrants' are made once a refresh; a key
// adds the warrants whose codes begin with what is typed, if any.
void WatchListDialog::offerCompletions(const QString& typed)
{
    // An empty cleaned text skips the loop and offers only the plain lines. For 0312, the warrants
    // whose codes start with 0312 are appended.
    const std::string start = watch::cleanCode(typed.toStdString());
    QStringList offered = m_plainLines;
    for (int row = 0; row < m_directory.recordCount() && !start.empty(); ++row) {
        const std::string_view code = m_directory.text(row, DirectoryField::StockId);
        if (isWarrantCode(code) && code.starts_with(start))
            offered << directoryLine(m_directory, row);
    }
    // The model is reset only when the lines differ, so a keystroke that changes nothing leaves
    // the completer as it was.
    if (offered != m_offered->stringList())
        m_offered->setStringList(offered);
}

void WatchListDialog::showList(const tables::Table& stocks)
{
    // The collected days and each code's latest record are worked out once for the whole table.
    const std::vector<std::chrono::sys_days> days = tables::collectedDays(m_trades);
    const tables::LatestRecords latest(m_trades);
    listView->setSortingEnabled(false);  // rows are filled in the list's order, then sorted as the user chose
    listView->clearSelection();          // a highlight is never carried to other rows
    listView->setRowCount(stocks.recordCount());
    for (int row = 0; row < stocks.recordCount(); ++row) {
        const std::string_view code = stocks.text(row, StockField::StockId);
        const watch::Standing standing = watch::standingOf(stocks, row, m_directory, days);
        const QString texts[] = {bridge::screenText(code), bridge::screenText(stocks.text(row, StockField::StockName)),
                                 bridge::screenText(stocks.text(row, StockField::StockKind))};
        // The first three cells carry the news flag under Qt::UserRole, which selectedCodes(true)
        // reads from the code cell.
        for (int column = 0; column < 3; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            item->setData(Qt::UserRole, standing.hasNews());
            listView->setItem(row, column, item);
        }
        // The last of the collected days is passed as the day to compare against; with no days, no
        // date is greyed.
        showQuote(row, latest.of(code), days.empty() ? std::nullopt : std::optional(days.back()));
        auto* news = new QTableWidgetItem(bridge::screenText(watch::newsText(standing)));
        news->setForeground(QColor(176, 0, 0));
        listView->setItem(row, columnCount - 1, news);
    }
    // Turning sorting back on re-sorts the rows by whichever header the user chose, if any.
    listView->setSortingEnabled(true);
    listView->clearSelection();
    // The filter is applied again because the rows were rebuilt, and their hidden state with them.
    filterRows();
}

// The code's latest collected day: red up, green down; a day that is not
// the latest collected trading day is greyed and says so.
void WatchListDialog::showQuote(int row, std::optional<int> record, std::optional<std::chrono::sys_days> latestDay)
{
    // Columns 3 to 7 always receive a NumberItem, so the static_cast in number is valid, and a
    // code with no record gets empty cells that still sort.
    for (int column = 3; column < columnCount - 1; ++column)
        listView->setItem(row, column, new NumberItem);
    if (!record)
        return;
    const tables::DayQuote quote = tables::dayQuoteOf(m_trades, *record);
    const auto& change = quote.change;
    // No change, or a change of 0, gives an invalid colour, and number then keeps the default. A
    // change of +1.5 shows as +1.50 in the rise colour; a negative value keeps the minus sign that
    // QString::number writes.
    const QColor colour = !change || *change == 0 ? QColor() : *change > 0 ? chart::rise : chart::fall;
    const auto signedText = [](double value, const QString& suffix) {
        return (value > 0 ? "+" : "") + QString::number(value, 'f', 2) + suffix;
    };
    const auto number = [&](int column, std::optional<double> value, const QString& text, bool coloured) {
        auto* item = static_cast<NumberItem*>(listView->item(row, column));
        item->setText(value ? text : QString());
        item->setData(NumberItem::valueRole, value ? QVariant(*value) : QVariant());
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (coloured && colour.isValid())
            item->setForeground(colour);
    };
    auto* date = listView->item(row, 3);
    date->setText(quote.date ? bridge::toQDate(*quote.date).toString(u"yyyy/M/d") : QString());
    // The sort value is the day count since the epoch, so dates sort by day and not by their text.
    date->setData(NumberItem::valueRole,
                  quote.date ? QVariant(static_cast<qlonglong>(quote.date->time_since_epoch().count())) : QVariant());
    if (quote.date && latestDay && *quote.date != *latestDay) {
        date->setForeground(QColor(128, 128, 128));
        date->setToolTip(QStringLiteral("不是最近收集的交易日（%1）").arg(bridge::toQDate(*latestDay).toString(u"yyyy/M/d")));
    }
    number(4, quote.close, quote.close ? QString::number(*quote.close, 'f', 2) : QString(), true);
    number(5, change, change ? signedText(*change, "") : QString(), true);
    number(6, quote.percent, quote.percent ? signedText(*quote.percent, "%") : QString(), true);
    // Volume uses Taiwan's Chinese number grouping, so 12345 shows as 12,345, and it is never
    // coloured.
    number(7, quote.volume,
           quote.volume ? QLocale(QLocale::Chinese, QLocale::Taiwan).toString(static_cast<qlonglong>(*quote.volume)) : QString(),
           false);
}

void WatchListDialog::filterRows()
{
    const QString filter = filterEdit->text().trimmed();
    for (int row = 0; row < listView->rowCount(); ++row) {
        // With a filter of 23, rows whose code starts with 23, or whose name contains 23 anywhere,
        // stay visible; an empty filter shows every row.
        const bool shown = filter.isEmpty() || listView->item(row, 0)->text().startsWith(filter, Qt::CaseInsensitive) ||
                           listView->item(row, 1)->text().contains(filter, Qt::CaseInsensitive);
        listView->setRowHidden(row, !shown);
    }
}

WatchListDialog::Lookup WatchListDialog::codeOf(const std::string& entry) const
{
    // "2330 台積電（上市 股票）" as the completion fills it in.
    const std::string first = entry.substr(0, entry.find(' '));
    if (const auto code = watch::codeFor(first, m_directory))
        return {code, 0};
    if (const auto code = watch::codeFor(entry, m_directory))
        return {code, 0};
    const QString typed = QString::fromStdString(entry);
    std::vector<int> named;
    // Names are searched among non-warrants only, without regard to case. One match gives its code
    // with a count of 1; otherwise no code, and the count tells none from many.
    for (int row = 0; row < m_directory.recordCount(); ++row) {
        if (!isWarrantCode(m_directory.text(row, DirectoryField::StockId)) &&
            bridge::screenText(m_directory.text(row, DirectoryField::StockName)).contains(typed, Qt::CaseInsensitive))
            named.push_back(row);
    }
    if (named.size() == 1)
        return {std::string(m_directory.text(named.front(), DirectoryField::StockId)), 1};
    return {std::nullopt, named.size()};
}

// One Enter, one add: the field may hold one entry or a pasted column of them.
void WatchListDialog::addTyped()
{
    const std::string typed = codeEdit->text().toStdString();
    // A pasted column of codes becomes several entries. A line holding the full-width parenthesis
    // is a completion line and is taken as one entry.
    std::vector<std::string> entries = watch::entriesIn(typed);
    // A line the completion filled in, "2330 台積電（上市 股票）", is one entry.
    if (typed.find("（") != std::string::npos)
        entries = {watch::cleanCode(typed)};
    if (entries.empty())
        return;
    std::vector<std::string> codes;
    QStringList unknown;
    QStringList ambiguous;
    // Cleared on each add, so the unknown button and summary cover only this add's unknown codes.
    m_unknown.clear();
    for (const std::string& entry : entries) {
        const Lookup found = codeOf(entry);
        if (found.code) {
            codes.push_back(*found.code);
        } else if (found.namesHolding > 1) {
            ambiguous << QStringLiteral("有 %1 個名稱含「%2」的證券，請從提示中選一個").arg(found.namesHolding).arg(QString::fromStdString(entry));
        } else {
            unknown << QString::fromStdString(entry);
            // The text is also kept, converted by tables::toCp950, so that addUnknown can add it
            // as it stands.
            m_unknown.push_back(tables::toCp950(entry));
        }
    }
    // After the completer is done: choosing with Return fills the editor once more.
    QMetaObject::invokeMethod(codeEdit, &QLineEdit::clear, Qt::QueuedConnection);
    // evenIfUnknown is false, so the list file judges every code against the directory.
    addCodes(codes, false, ambiguous);
}

void WatchListDialog::addUnknown()
{
    // Taking the codes empties m_unknown first, so the summary no longer names them and the
    // unknown button hides.
    const std::vector<std::string> codes = std::exchange(m_unknown, {});
    addCodes(codes, true, {});
}

void WatchListDialog::addCodes(const std::vector<std::string>& codes, bool evenIfUnknown, const QStringList& notes)
{
    std::vector<std::string> added;
    QStringList already;
    // A failure stops the remaining codes, but those already added are still counted in the
    // summary, kept for undo and selected.
    try {
        for (const std::string& code : codes) {
            if (m_list.add(code, m_directory, evenIfUnknown) == watch::WatchListFile::Added::AlreadyListed)
                already << bridge::screenText(code);
            else
                added.push_back(code);
        }
    } catch (const std::exception& error) {
        warn(this, bridge::screenText(error.what()));
    }
    QStringList summary;
    if (!added.empty())
        summary << QStringLiteral("已加入 %1 個").arg(added.size());
    if (!already.isEmpty())
        summary << QStringLiteral("已在清單中：%1").arg(already.join(' '));
    if (!m_unknown.empty()) {
        QStringList codes;
        for (const std::string& code : m_unknown)
            codes << bridge::screenText(code);
        summary << QStringLiteral("證券目錄中沒有：%1（確定要加入，請按「加入未知代號」）").arg(codes.join(' '));
    }
    summary.append(notes);
    status->setText(summary.join(QStringLiteral("；")));
    addUnknownButton->setVisible(!m_unknown.empty());
    // With nothing added there is no undo to keep and nothing to reread, and the previous undo
    // stays.
    if (added.empty())
        return;
    // The new undo replaces any earlier one and removes exactly the codes this call added.
    m_undo = [this, added] {
        for (const std::string& code : added)
            m_list.remove(code);
    };
    changed();
    // The last added code is selected after changed has rebuilt and sorted the rows.
    select(added.back());
}

void WatchListDialog::removeSelected()
{
    const std::vector<std::string> codes = selectedCodes();
    if (codes.empty())
        return;
    QStringList shown;
    for (const std::string& code : codes)
        shown << bridge::screenText(code);
    // Any answer but Yes leaves the list untouched.
    if (dialogs::MessageBox::show(this, QMessageBox::Question, caption,
                                  QStringLiteral("從清單移除 %1？（Ctrl+Z 可復原）").arg(shown.join(' ')),
                                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    try {
        for (const std::string& code : codes)
            m_list.remove(code);
        // The undo adds with evenIfUnknown set, so a code missing from the directory comes back
        // too. If a removal fails partway, the warning shows and no undo is kept.
        m_undo = [this, codes] {
            for (const std::string& code : codes)
                m_list.add(code, m_directory, true);
        };
        status->setText(QStringLiteral("已移除 %1（Ctrl+Z 可復原）").arg(shown.join(' ')));
        changed();
    } catch (const std::exception& error) {
        warn(this, bridge::screenText(error.what()));
    }
}

void WatchListDialog::undo()
{
    if (!m_undo)
        return;
    try {
        // The undo is taken out before it runs, so a second Ctrl+Z does nothing, and an undo that
        // throws is gone as well.
        std::exchange(m_undo, {})();
        status->setText(QStringLiteral("已復原上一次的變更"));
        changed();
    } catch (const std::exception& error) {
        warn(this, bridge::screenText(error.what()));
    }
}

void WatchListDialog::takeNewsOfSelected()
{
    try {
        // Only selected rows flagged with news are changed. No undo is kept, so an earlier one
        // stays in place.
        for (const std::string& code : selectedCodes(true))
            m_list.takeNews(code, m_directory);
        changed();
    } catch (const std::exception& error) {
        warn(this, bridge::screenText(error.what()));
    }
}

void WatchListDialog::refreshDirectory()
{
    // Each refresh is a new object from the window's maker; the disabled button keeps a second one
    // from starting meanwhile.
    m_refresh = m_makeRefresh();
    refreshButton->setEnabled(false);
    connect(m_refresh.get(), &collect::DirectoryRefresh::statusChanged, status, &QLabel::setText);
    connect(m_refresh.get(), &collect::DirectoryRefresh::finished, this, [this](bool, const QString& message) {
        m_refresh.release()->deleteLater();  // it is still in the middle of telling this
        refreshButton->setEnabled(true);
        status->setText(message);  // errors too stay in the dialog
        // Rereads the directory and the list, so new names and news appear at once.
        refresh();
    });
    m_refresh->start();
}

// Dropping the run drops the request in flight; nothing is kept of it.
void WatchListDialog::stopRefresh()
{
    if (!m_refresh)
        return;
    // Resetting destroys the run, so finished never arrives, and the button is enabled again here
    // instead.
    m_refresh.reset();
    refreshButton->setEnabled(true);
    status->setText(QStringLiteral("更新目錄已取消"));
}

std::vector<std::string> WatchListDialog::selectedCodes(bool withNewsOnly) const
{
    std::vector<std::string> codes;
    // selectedRows gives rows of the table itself; column 0 holds the code, and coreText turns it
    // back into the tables' text.
    for (const QModelIndex& index : listView->selectionModel()->selectedRows()) {
        const QTableWidgetItem* code = listView->item(index.row(), 0);
        if (!withNewsOnly || code->data(Qt::UserRole).toBool())
            codes.push_back(bridge::coreText(code->text()));
    }
    return codes;
}

// A new code is chosen and scrolled to, wherever the sort puts it.
void WatchListDialog::select(const std::string& code)
{
    // findItems searches every column, so an exact match outside the code column, such as a name,
    // is skipped.
    const auto found = listView->findItems(bridge::screenText(code), Qt::MatchExactly);
    for (QTableWidgetItem* item : found) {
        if (item->column() == 0) {
            listView->selectRow(item->row());
            listView->scrollToItem(item);
        }
    }
}

void WatchListDialog::changed()
{
    // The dialog rereads before the signal, so it already shows the new list when the main window
    // reloads its stock list.
    refresh();
    emit listChanged();
}
