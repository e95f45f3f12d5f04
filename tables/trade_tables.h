#pragma once

#include "tables/table.h"

namespace tables {

// Field positions of the trade table, named after the window's field members.
enum TradeField : int {
    dxMemData1RecId = Table::recIdField,
    dxMemData1StockID,
    dxMemData1StockName,
    dxMemData1StrikeCound,
    dxMemData1StrikeCound2,
    dxMemDataStrikePrice,
    dxMemData1OpeningPrice,
    dxMemData1CeilingPrice,
    dxMemData1ReservePrice,
    dxMemData1ClosingPrice,
    dxMemData1PriceFluctuation,
    dxMemData1PriceFluctuationPrice,
    dxMemData1OrderBuyB,
    dxMemData1OrderPriseS,
    dxMemData1PER,
    dxMemData1TransDate,
};

// Field positions of the stock list.
enum StockField : int {
    dxMemData2RecId = Table::recIdField,
    dxMemData2StockID,
    dxMemData2StockIDEh,
    dxMemData2StockName,
    dxMemData2StockType,
    dxMemData2StockKind,
    dxMemData2IssueDate,
};

// The display format of the three volume fields (StrikeCound, StrikeCound2,
// StrikePrice): "#,##0" on screen, "" while the trade file is saved or read,
// since numbers with thousands separators would not read back.
void setVolumeFormats(Table& trades, const std::string& format);

// The trade table dxMemData1: one record per security and trade date.
Table makeTradeTable(const RegionalSettings& settings);
// The stock list dxMemData2: the codes the import accepts.
Table makeStockList(const RegionalSettings& settings);

}  // namespace tables
