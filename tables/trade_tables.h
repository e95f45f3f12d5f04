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

// The display format of the three volume fields (StrikeCound, StrikeCound2,
// StrikePrice): "#,##0" on screen, "" while the trade file is saved or read,
// since numbers with thousands separators would not read back.
void setVolumeFormats(Table& trades, const std::string& format);

// The trade table dxMemData1: one record per security and trade date.
Table makeTradeTable(const RegionalSettings& settings);
// The stock list dxMemData2: the codes the import accepts.
Table makeStockList(const RegionalSettings& settings);

}  // namespace tables
