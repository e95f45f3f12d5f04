#include "app/list_command.h"

#include "app/headless.h"

#include "tables/cp950.h"
#include "tables/data_files.h"
#include "tables/trade_dates.h"
#include "tables/trade_tables.h"
#include "watch/directory.h"
#include "watch/watch_list.h"

#include <iostream>

namespace {

namespace StockField = tables::StockField;

std::string screen(std::string_view cp950)
{
    return tables::fromCp950(cp950);
}

void show(const tables::Table& stocks, const tables::Table& directory, const std::vector<std::chrono::sys_days>& days)
{
    for (int row = 0; row < stocks.recordCount(); ++row) {
        const std::string news = screen(watch::newsText(watch::standingOf(stocks, row, directory, days)));
        std::cout << screen(stocks.text(row, StockField::StockId)) << '\t' << screen(stocks.text(row, StockField::StockName))
                  << '\t' << screen(stocks.text(row, StockField::StockKind)) << (news.empty() ? "" : "\t" + news) << '\n';
    }
    std::cout.flush();
}

// Every code or none: a script learns of a typo before the list changes.
int add(const watch::WatchListFile& list, const QStringList& codes, const tables::Table& directory)
{
    bool known = true;
    for (const QString& code : codes) {
        if (!watch::entryOf(directory, tables::toCp950(code.toStdString()))) {
            std::cerr << "證券目錄中沒有代號 " << code.toStdString()
                      << "（目錄由 RUN、區間與 --collect 收集時更新）" << std::endl;
            known = false;
        }
    }
    if (!known)
        return 1;
    for (const QString& code : codes) {
        const std::string core = tables::toCp950(code.toStdString());
        if (list.add(core, directory) == watch::WatchListFile::Added::AlreadyListed) {
            std::cout << code.toStdString() << " 已在清單中\n";
            continue;
        }
        const auto entry = watch::entryOf(directory, core);
        std::cout << "已加入 " << code.toStdString() << ' ' << screen(entry->name) << "（" << screen(entry->market) << "）\n";
    }
    return 0;
}

int remove(const watch::WatchListFile& list, const QStringList& codes)
{
    for (const QString& code : codes) {
        const bool removed = list.remove(tables::toCp950(code.toStdString()));
        std::cout << (removed ? "已移除 " : "不在清單中：") << code.toStdString() << '\n';
    }
    return 0;
}

}  // namespace

int editWatchList(const ProgramOptions& options, const ListRequest& request, const tables::RegionalSettings& settings)
{
    using Action = ListRequest::Action;
    try {
        const watch::WatchListFile list(options.dataDir, settings);
        const tables::DerivedTable read = watch::DirectoryFile(options.dataDir).read();
        if (read.notice)
            tellError(*read.notice);
        const tables::Table& directory = read.table;
        switch (request.action) {
        case Action::Show: {
            tables::Table trades = tables::makeTradeTable(settings);
            tables::DataFiles files(options.dataDir, trades);
            openForReading(files.trades());
            show(list.read(), directory, tables::collectedDays(trades));
            return 0;
        }
        case Action::Add:
            tables::requireWritableFolder(options.dataDir);
            return add(list, request.codes, directory);
        case Action::Remove:
            tables::requireWritableFolder(options.dataDir);
            return remove(list, request.codes);
        }
    } catch (const std::exception& error) {
        tellError(error.what());
    }
    return 1;
}
