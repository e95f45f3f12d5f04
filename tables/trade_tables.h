#pragma once

#include "tables/table.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tables {

// Field positions of the trade table, after the fields' names.
namespace TradeField {
enum : int {
    RecId = Table::recIdField,
    StockId,
    StockName,
    StrikeCound,
    StrikeCound2,
    StrikePrice,
    OpeningPrice,
    CeilingPrice,
    ReservePrice,
    ClosingPrice,
    PriceFluctuation,
    PriceFluctuationPrice,
    OrderPriseB,
    OrderPriseS,
    Per,
    TradeDate,
};
}  // namespace TradeField

// The marks PriceFluctuation holds: how the closing price moved from the
// day before, with the colour the grid and the exports give it (a rise red,
// a fall green, as Taiwan reads them). The field is empty when there was no
// move.
struct PriceMark {
    std::string_view text;                // code page 950
    std::string_view name;                // what it means, in plain words
    std::optional<std::uint32_t> colour;  // 0xRRGGBB; none: the text's usual colour
};
inline constexpr PriceMark riseMark{"\xA1\xB6", "rise", 0xFF0000};  // ▲
inline constexpr PriceMark fallMark{"\xA1\xBF", "fall", 0x008000};  // ▼
// Not compared with the day before: ex-rights, ex-dividend, a first day.
inline constexpr PriceMark notComparedMark{"X", "not-compared", std::nullopt};
inline constexpr PriceMark priceMarks[] = {riseMark, fallMark, notComparedMark};

// The mark a PriceFluctuation text starts with, or nothing.
const PriceMark* priceMarkOf(std::string_view text);

// Field positions of the stock list.
namespace StockField {
enum : int {
    RecId = Table::recIdField,
    StockId,
    StockIdEh,
    StockName,
    StockType,
    StockKind,
    IssueDate,
};
}  // namespace StockField

// Field positions of the event table: the corporate actions that move a
// price without trading, kept in the file "Events" beside "Trade".
namespace EventField {
enum : int {
    RecId = Table::recIdField,
    StockId,
    StockName,
    Market,       // 上市 or 上櫃
    Kind,         // 除權息, 減資, 面額變更, 分割 or 反分割
    EventDate,    // the first trading day after the event, year first (2024/7/18)
    CloseBefore,  // the close before the event
    Reference,    // the reference price after it
    Source,       // the exchange's answer it came from (TWT49U, exDailyQ, ...)
};
}  // namespace EventField

// Field positions of the directory of every security the exchanges' day
// answers named, kept in the file "Securities" beside "StockID".
namespace DirectoryField {
enum : int {
    RecId = Table::recIdField,
    StockId,
    StockName,
    Market,    // 上市 or 上櫃
    LastSeen,  // the latest trade date an answer named it, year first
    Kind,      // from the ISIN list: 股票, ETF, 特別股, ...
    Industry,  // from the ISIN list
};
}  // namespace DirectoryField

// The display format of the three volume fields (StrikeCound, StrikeCound2,
// StrikePrice): "#,##0" on screen, "" while the trade file is saved or read,
// since numbers with thousands separators would not read back.
void setVolumeFormats(Table& trades, const std::string& format);

// The trade table dxMemData1: one record per security and trade date.
Table makeTradeTable(const RegionalSettings& settings);
// The stock list dxMemData2: the codes the import accepts.
Table makeStockList(const RegionalSettings& settings);
// The event table, prices in their plain forms.
Table makeEventTable(const RegionalSettings& settings);
// The directory of every security.
Table makeDirectoryTable(const RegionalSettings& settings);

}  // namespace tables
