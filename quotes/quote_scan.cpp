/*
 * Scans a quote page's lines for rows, each beginning at a line that trims to the row start, and
 * appends a trade record for each row whose code the stock table can locate. Cells sit at fixed
 * line offsets from the row start: code, name, seven numbers, the fluctuation sign, then four more
 * numbers. With the duplicate check, a code already collected for the trade date moves the trade
 * table to that record instead. Each posted record joins the collected set, so a later row of the
 * same code on the page counts as a duplicate. Progress follows the line index of each row start.
 */
#include "quotes/quote_scan.h"

#include "quotes/collected_records.h"
#include "quotes/text_functions.h"

#include "tables/cp950.h"
#include "tables/errors.h"
#include "tables/trade_tables.h"


namespace quotes {
namespace {

using namespace tables;

// A quote row: the row start line, then one line per cell.
constexpr std::string_view rowStart = "<TR>";
// Offsets in lines from the row start line.
constexpr int codeCell = 1;
constexpr int nameCell = 2;
constexpr int firstNumbers[] = {TradeField::StrikeCound,  TradeField::StrikeCound2, TradeField::StrikePrice,
                                       TradeField::OpeningPrice, TradeField::CeilingPrice, TradeField::ReservePrice,
                                       TradeField::ClosingPrice};  // cells 3 to 9
constexpr int signCell = 10;
constexpr int lastNumbers[] = {TradeField::PriceFluctuationPrice, TradeField::OrderPriseB, TradeField::OrderPriseS,
                                      TradeField::Per};  // cells 11 to 14

class QuoteScan {
public:
    QuoteScan(const std::vector<std::string_view>& lines, Table& stocks, Table& trades, ImportOptions& options)
        : m_lines(lines), m_stocks(stocks), m_trades(trades), m_options(options), m_collected(trades)
    {
    }

    // The row starting at line index first.
    void takeRow(std::size_t first)
    {
        // A code the stock table does not hold adds nothing to trades.
        const std::string code = GetCellText(line(first + codeCell));
        if (!m_stocks.locate("StockID", {code}, Table::LocateMode::Exact))
            return;
        if (m_options.checkDuplicates()) {
            if (const auto row = m_collected.find(m_options.tradeDateText(), code)) {
                // The existing record becomes the trade table's current one, and nothing is added.
                m_trades.setCurrentRecord(*row);
                return;
            }
        }
        // The pending record opens before the fields are set and is posted only after all of them
        // are read, so a throw from a short row or a bad number keeps it out of the table.
        PendingRecord record(m_trades);
        fillRecord(first, code);
        record.post();
        m_collected.added(m_trades.currentRecord());
    }

private:
    std::string_view line(std::size_t index) const
    {
        // A row cut short by the end of the page throws, naming the page's line count.
        if (index >= m_lines.size())
            throw listIndexError(static_cast<long>(m_lines.size()));
        return m_lines[index];
    }

    double cellNumber(std::size_t index) const { return CellToFloat(GetCellText(line(index)), m_trades.settings()); }

    // Fields are set in the page's order, each line read just before its field.
    void fillRecord(std::size_t first, const std::string& code)
    {
        m_trades.setText(TradeField::TradeDate, m_options.tradeDateText());
        m_trades.setText(TradeField::StockId, code);
        m_trades.setText(TradeField::StockName, GetCellText(line(first + nameCell)));
        std::size_t cell = first + nameCell;
        // cell is raised before each read, so the seven numbers come from offsets 3 to 9; the
        // second loop reads 11 to 14 the same way.
        for (const int field : firstNumbers)
            m_trades.setNumber(field, cellNumber(++cell));
        m_trades.setText(TradeField::PriceFluctuation, GetFluctuationSign(line(first + signCell)));
        cell = first + signCell;
        for (const int field : lastNumbers)
            m_trades.setNumber(field, cellNumber(++cell));
    }

    const std::vector<std::string_view>& m_lines;
    Table& m_stocks;
    Table& m_trades;
    ImportOptions& m_options;
    CollectedRecords m_collected;
};

}  // namespace

void scanQuotePage(const std::vector<std::string_view>& lines, Table& stocks, Table& trades, ImportOptions& options,
                   ImportProgress& progress)
{
    // Notifications stay paused until the function returns, on any path.
    NotificationPause pause(trades);
    progress.setProgressMaximum(static_cast<int>(lines.size()));
    progress.setStatusText(toCp950("匯入資料中..."));
    QuoteScan scan(lines, stocks, trades, options);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (trimmed(lines[index]) != rowStart)
            continue;
        try {
            scan.takeRow(index);
        } catch (...) {
            // On a throw the bar and status are cleared before the error passes on.
            progress.setProgressPosition(0);
            progress.setStatusText({});
            throw;
        }
        progress.setProgressPosition(static_cast<int>(index));
    }
    progress.setStatusText(toCp950("完成"));
    progress.setProgressPosition(0);
}

}  // namespace quotes
