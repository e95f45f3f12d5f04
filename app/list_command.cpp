/*
 * Carries out the watch-list commands that run without a window. editWatchList reads the directory
 * of securities first, printing any notice but going on. It then shows the list with each code's
 * latest collected quote and note, or adds or removes codes once the folder is known to be
 * writable. Text held in code page 950 passes through screen() before printing, and codes typed on
 * the command line are converted the other way before they reach the list. Any exception ends with
 * a message on standard error and exit status 1.
 */
#include "app/list_command.h"

#include "app/headless.h"

#include "exchange/answer_dates.h"
#include "tables/cp950.h"
#include "tables/data_files.h"
#include "tables/trade_dates.h"
#include "tables/trade_tables.h"
#include "watch/code_entry.h"
#include "watch/directory.h"
#include "watch/watch_list.h"

#include <iostream>

namespace {

namespace StockField = tables::StockField;

std::string screen(std::string_view cp950)
{
    return tables::fromCp950(cp950);
}

// The code's latest collected day: date, close, change, change %, volume in lots.
std::string quoteCells(const tables::Table& trades, std::optional<int> record)
{
    // Four tabs keep five empty cells, so the columns stay aligned with the header.
    if (!record)
        return "\t\t\t\t";
    const tables::DayQuote quote = tables::dayQuoteOf(trades, *record);
    // Each missing part gives an empty cell. The volume is cast to an integer, so 1234.0 prints as
    // "1234".
    return (quote.date ? exchange::isoDate(*quote.date) : std::string()) + '\t' + fixedText(quote.close, 2) + '\t' +
           fixedText(quote.change, 2) + '\t' + fixedText(quote.percent, 2) + '\t' +
           (quote.volume ? std::to_string(static_cast<long long>(*quote.volume)) : std::string());
}

void show(const tables::Table& stocks, const tables::Table& directory, const tables::Table& trades)
{
    // The collected days and the latest records are worked out once, before the loop over every
    // listed stock.
    const std::vector<std::chrono::sys_days> days = tables::collectedDays(trades);
    const tables::LatestRecords latest(trades);
    std::cout << "代號\t名稱\t市場\t日期\t收盤\t漲跌\t漲跌幅\t成交張數\t附註\n";
    // Writes one tab-separated line per listed stock, in the list's own order.
    for (int row = 0; row < stocks.recordCount(); ++row) {
        const std::string_view code = stocks.text(row, StockField::StockId);
        const std::string news = screen(watch::newsText(watch::standingOf(stocks, row, directory, days)));
        std::cout << screen(code) << '\t' << screen(stocks.text(row, StockField::StockName)) << '\t'
                  << screen(stocks.text(row, StockField::StockKind)) << '\t' << quoteCells(trades, latest.of(code)) << '\t'
                  << news << '\n';
    }
    std::cout.flush();
}

// Every entry or none: a script learns of a typo before the list changes.
// An entry is a code or an exact name; an unknown code goes in only when asked.
int add(const watch::WatchListFile& list, const ListRequest& request, const tables::Table& directory)
{
    // Every entry is resolved before any is added, so a single typo leaves the list unchanged and
    // gives exit 1.
    std::vector<std::string> codes;
    bool known = true;
    for (const QString& typed : request.codes) {
        const std::string entry = typed.toStdString();
        if (const auto code = watch::codeFor(entry, directory)) {
            codes.push_back(*code);
        } else if (request.addUnknown) {
            // An unknown entry goes through the same cleaning as a removed code, then is converted
            // to code page 950 to match stored codes.
            codes.push_back(tables::toCp950(watch::cleanCode(entry)));
        } else {
            std::cerr << "證券目錄中沒有代號或名稱「" << entry << "」（目錄由 RUN、區間與 --collect 收集時更新；"
                      << "確定要加入未知的代號，請加上 --add-unknown）" << std::endl;
            known = false;
        }
    }
    if (!known)
        return 1;
    for (const std::string& code : codes) {
        // A code already listed is reported on standard output, not as an error, and the exit
        // status stays 0.
        if (list.add(code, directory, true) == watch::WatchListFile::Added::AlreadyListed) {
            std::cout << screen(code) << " 已在清單中\n";
            continue;
        }
        // There may be no directory entry when the code was added as unknown.
        const auto entry = watch::entryOf(directory, code);
        std::cout << "已加入 " << screen(code)
                  << (entry ? " " + screen(entry->name) + "（" + screen(entry->market) + "）" : std::string("（證券目錄中沒有此代號）"))
                  << '\n';
    }
    return 0;
}

// Exit 1 when any code was not in the list, each named.
int remove(const watch::WatchListFile& list, const QStringList& codes)
{
    int status = 0;
    for (const QString& typed : codes) {
        // The typed code is cleaned as added codes are, so it matches the stored form; the message
        // prints the cleaned text.
        const std::string code = watch::cleanCode(typed.toStdString());
        if (list.remove(tables::toCp950(code))) {
            std::cout << "已移除 " << code << '\n';
        } else {
            std::cerr << "不在清單中：" << code << std::endl;
            // The loop goes on, so every missing code is named before exit 1 is returned.
            status = 1;
        }
    }
    return status;
}

}  // namespace

int editWatchList(const ProgramOptions& options, const ListRequest& request, const tables::RegionalSettings& settings)
{
    using Action = ListRequest::Action;
    try {
        const watch::WatchListFile list(options.dataDir, settings);
        const tables::DerivedTable read = watch::DirectoryFile(options.dataDir).read();
        // A notice from reading the directory is printed but does not stop the command.
        if (read.notice)
            tellError(*read.notice);
        const tables::Table& directory = read.table;
        switch (request.action) {
        case Action::Show: {
            // Showing needs the trade table for the quote cells. openForReading reports a failed
            // open without throwing tables::Error, so the list is still shown.
            tables::Table trades = tables::makeTradeTable(settings);
            tables::DataFiles files(options.dataDir, trades);
            openForReading(files.trades());
            show(list.read(), directory, trades);
            return 0;
        }
        case Action::Add:
            // The folder is checked before any change is made to the list.
            tables::requireWritableFolder(options.dataDir);
            return add(list, request, directory);
        case Action::Remove:
            tables::requireWritableFolder(options.dataDir);
            return remove(list, request.codes);
        }
    } catch (const std::exception& error) {
        tellError(error.what());
    }
    // Reached after an exception, or for an action outside the three cases.
    return 1;
}
