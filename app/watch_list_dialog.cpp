#include "app/watch_list_dialog.h"

#include "bridge/text.h"
#include "dialogs/message_box.h"
#include "tables/trade_tables.h"
#include "watch/directory.h"

#include <QCompleter>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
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

}  // namespace

WatchListDialog::WatchListDialog(const std::filesystem::path& folder, watch::DirectoryFile directory,
                                 const tables::RegionalSettings& settings,
                                 std::function<std::vector<std::chrono::sys_days>()> collectedDays,
                                 RefreshMaker makeRefresh, QWidget* parent)
    : QDialog(parent), m_list(folder, settings), m_directoryFile(std::move(directory)), m_collectedDays(std::move(collectedDays)),
      m_directory(tables::makeDirectoryTable(settings)), m_makeRefresh(std::move(makeRefresh))
{
    setWindowTitle("清單：要收集的證券（StockID）");
    codeEdit = new QLineEdit(this);
    codeEdit->setPlaceholderText("代號或名稱的一部分");
    addButton = new QPushButton("加入", this);
    removeButton = new QPushButton("移除", this);
    newsButton = new QPushButton("採用新名稱與市場", this);
    refreshButton = new QPushButton("更新目錄", this);
    refreshButton->setToolTip("從證交所的 ISIN 清單取得每一種證券的名稱、種類與產業別");
    status = new QLabel(this);
    problem = new QLabel(this);
    problem->setStyleSheet("color: #b00000");
    problem->setWordWrap(true);
    listView = new QTableWidget(0, 4, this);
    listView->setHorizontalHeaderLabels({"代號", "名稱", "市場", "交易所的資料"});
    listView->horizontalHeader()->setStretchLastSection(true);
    listView->verticalHeader()->hide();
    listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* adding = new QHBoxLayout;
    adding->addWidget(codeEdit, 1);
    adding->addWidget(addButton);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(removeButton);
    buttons->addWidget(newsButton);
    buttons->addStretch();
    buttons->addWidget(status);
    buttons->addWidget(refreshButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(adding);
    layout->addWidget(problem);
    layout->addWidget(listView, 1);
    layout->addLayout(buttons);
    resize(560, 420);

    // One completer for the dialog's life: a refresh may come from inside its own activation.
    m_offered = new QStringListModel(this);
    auto* completer = new QCompleter(m_offered, codeEdit);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    codeEdit->setCompleter(completer);

    connect(addButton, &QPushButton::clicked, this, &WatchListDialog::addTyped);
    connect(codeEdit, &QLineEdit::returnPressed, this, &WatchListDialog::addTyped);
    connect(removeButton, &QPushButton::clicked, this, &WatchListDialog::removeSelected);
    connect(newsButton, &QPushButton::clicked, this, &WatchListDialog::takeNewsOfSelected);
    connect(refreshButton, &QPushButton::clicked, this, &WatchListDialog::refreshDirectory);
    connect(listView, &QTableWidget::itemSelectionChanged, this, [this] {
        removeButton->setEnabled(!selectedCodes().empty());
        newsButton->setEnabled(!selectedCodes(true).empty());
    });
}

void WatchListDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    refresh();
}

void WatchListDialog::refresh()
{
    m_directory = m_directoryFile.read().table;
    QStringList offered;
    for (int row = 0; row < m_directory.recordCount(); ++row)
        offered << directoryLine(m_directory, row);
    m_offered->setStringList(offered);
    try {
        showList(m_list.read());
        problem->hide();
    } catch (const std::exception& error) {
        // Never shown empty, never written: the user mends the file first.
        showList(tables::makeStockList({}));
        problem->setText(bridge::screenText(error.what()) + "\n請先修正這個檔案；清單在修正前不能更改。");
        problem->show();
    }
    for (QWidget* editing : std::initializer_list<QWidget*>{codeEdit, addButton, listView})
        editing->setEnabled(problem->isHidden());
    removeButton->setEnabled(false);
    newsButton->setEnabled(false);
}

void WatchListDialog::showList(const tables::Table& stocks)
{
    const std::vector<std::chrono::sys_days> days = m_collectedDays();
    listView->setRowCount(stocks.recordCount());
    m_hasNews.assign(static_cast<std::size_t>(stocks.recordCount()), false);
    for (int row = 0; row < stocks.recordCount(); ++row) {
        const watch::Standing standing = watch::standingOf(stocks, row, m_directory, days);
        m_hasNews[static_cast<std::size_t>(row)] = standing.hasNews();
        const QString cells[] = {bridge::screenText(stocks.text(row, StockField::StockId)),
                                 bridge::screenText(stocks.text(row, StockField::StockName)),
                                 bridge::screenText(stocks.text(row, StockField::StockKind)),
                                 bridge::screenText(watch::newsText(standing))};
        for (int column = 0; column < 4; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (column == 3)
                item->setForeground(QColor(176, 0, 0));
            listView->setItem(row, column, item);
        }
    }
    listView->resizeColumnsToContents();
}

std::optional<std::string> WatchListDialog::codeOf(const QString& text)
{
    const QString typed = text.trimmed();
    const std::string first = bridge::coreText(typed.section(' ', 0, 0));
    if (watch::entryOf(m_directory, first))
        return first;
    std::vector<int> named;
    for (int row = 0; row < m_directory.recordCount(); ++row) {
        if (bridge::screenText(m_directory.text(row, DirectoryField::StockName)).contains(typed, Qt::CaseInsensitive))
            named.push_back(row);
    }
    if (named.size() == 1)
        return std::string(m_directory.text(named.front(), DirectoryField::StockId));
    if (named.size() > 1) {
        warn(this, QStringLiteral("有 %1 個名稱含「%2」的證券，請從提示中選一個。").arg(named.size()).arg(typed));
        return std::nullopt;
    }
    // A code the answers never named: a typo, or a security not collected yet.
    const auto answer = dialogs::MessageBox::show(
        this, QMessageBox::Question, caption,
        QStringLiteral("證券目錄中沒有「%1」。仍要以這個代號加入嗎？\n（目錄由 RUN、區間與 --collect 收集時更新）").arg(typed),
        QMessageBox::Yes | QMessageBox::No);
    return answer == QMessageBox::Yes ? std::optional(first) : std::nullopt;
}

void WatchListDialog::addTyped()
{
    if (codeEdit->text().trimmed().isEmpty())
        return;
    try {
        const auto code = codeOf(codeEdit->text());
        if (!code)
            return;
        if (m_list.add(*code, m_directory, true) == watch::WatchListFile::Added::AlreadyListed) {
            warn(this, QStringLiteral("%1 已在清單中。").arg(bridge::screenText(*code)));
            return;
        }
        // After the completer is done: choosing with Return fills the editor once more.
        QMetaObject::invokeMethod(codeEdit, &QLineEdit::clear, Qt::QueuedConnection);
        changed();
    } catch (const std::exception& error) {
        warn(this, bridge::screenText(error.what()));
    }
}

void WatchListDialog::removeSelected()
{
    try {
        for (const std::string& code : selectedCodes())
            m_list.remove(code);
        changed();
    } catch (const std::exception& error) {
        warn(this, bridge::screenText(error.what()));
    }
}

void WatchListDialog::takeNewsOfSelected()
{
    try {
        for (const std::string& code : selectedCodes(true))
            m_list.takeNews(code, m_directory);
        changed();
    } catch (const std::exception& error) {
        warn(this, bridge::screenText(error.what()));
    }
}

void WatchListDialog::refreshDirectory()
{
    m_refresh = m_makeRefresh();
    refreshButton->setEnabled(false);
    connect(m_refresh.get(), &collect::DirectoryRefresh::statusChanged, status, &QLabel::setText);
    connect(m_refresh.get(), &collect::DirectoryRefresh::finished, this, [this](bool completed, const QString& message) {
        m_refresh.release()->deleteLater();  // it is still in the middle of telling this
        refreshButton->setEnabled(true);
        status->setText(completed ? message : QString());
        if (!completed)
            warn(this, message);
        refresh();
    });
    m_refresh->start();
}

std::vector<std::string> WatchListDialog::selectedCodes(bool withNewsOnly) const
{
    std::vector<std::string> codes;
    for (const QModelIndex& index : listView->selectionModel()->selectedRows()) {
        if (!withNewsOnly || m_hasNews[static_cast<std::size_t>(index.row())])
            codes.push_back(bridge::coreText(listView->item(index.row(), 0)->text()));
    }
    return codes;
}

void WatchListDialog::changed()
{
    refresh();
    emit listChanged();
}
