#include "grid/quote_grid.h"

#include "tables/trade_tables.h"

namespace grid {

DBGrid* makeQuoteGrid(tables::Table& trades, QWidget* parent)
{
    using namespace tables;
    using Footer = GridColumn::Footer;
    // Widths are shares of the grid's width; the band of each column comes second.
    std::vector<GridColumn> columns = {
        {dxMemData1StockID, 0, 47, false, Footer::Count},
        {dxMemData1StockName, 0, 82},
        {dxMemData1StrikeCound, 0, 97, true, Footer::Sum},
        {dxMemData1StrikeCound2, 0, 85, false, Footer::Sum},
        {dxMemDataStrikePrice, 0, 130, false, Footer::Sum},
        {dxMemData1OpeningPrice, 1, 47},
        {dxMemData1CeilingPrice, 1, 47},
        {dxMemData1ReservePrice, 1, 47},
        {dxMemData1ClosingPrice, 1, 47},
        {dxMemData1PriceFluctuation, 1, 30},
        {dxMemData1PriceFluctuationPrice, 1, 58},
        {dxMemData1OrderBuyB, 2, 52},
        {dxMemData1OrderPriseS, 2, 40},
        {dxMemData1PER, 3, 56},
    };
    auto* grid = new DBGrid(trades, std::move(columns), {"收盤行情", "價格(單位:新台幣元)", "最後揭示", "本益比"},
                            {dxMemData1TransDate}, parent);
    QFont font("Arial");
    font.setPixelSize(12);
    grid->setFont(font);
    return grid;
}

}  // namespace grid
