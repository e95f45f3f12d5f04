// Any page body, however broken, must either import or fail with one of the
// import's own errors, and never leave a half-read record in the table.
#include "quotes/quote_scan.h"
#include "quotes/text_functions.h"
#include "tables/errors.h"
#include "tables/lines.h"
#include "tables/trade_tables.h"
#include "tests/support/quiet_window.h"

#include <cstdint>
#include <cstdlib>

// The page is split into lines once and the same lines feed every scan and every text-function
// call below, so a crash can be matched to one input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    tables::Table stocks = tables::makeStockList(tables::RegionalSettings{});
    tables::Table trades = tables::makeTradeTable(tables::RegionalSettings{});
    stocks.open();
    // The empty code between two real ones puts a stock row with no id in the list the scan reads.
    for (const char* code : {"2330", "", "1101"}) {
        stocks.append();
        stocks.setText(tables::StockField::StockId, code);
        stocks.post();
    }
    trades.open();
    QuietWindow window;
    // The parity of the input size sets the window's check, so both of its settings get exercised
    // across inputs.
    window.check = size % 2 == 0;
    const auto lines = tables::splitLines(page);
    // Two scans into the same trade table make the second meet whatever records the first left.
    // After each scan, whether it threw or not, the table must be back in Browse state, or the run
    // aborts.
    for (int run = 0; run < 2; ++run) {
        try {
            quotes::scanQuotePage(lines, stocks, trades, window, window);
        } catch (const tables::Error&) {
        }
        if (trades.state() != tables::Table::State::Browse)
            std::abort();
    }
    for (const std::string_view line : lines) {
        std::string text = quotes::GetCellText(line);
        quotes::StrReplaceAll(text, "a", "bb", false);
        quotes::GetFluctuationSign(line);
    }
    return 0;
}
