/*
 * Builds the quote grid over a trade table: fourteen columns spread over band indexes 0 to 3, four
 * band captions, and a list holding TradeDate, which the header describes as the grouping. In the
 * footer, stock ids are counted and four other fields are summed, and the grid uses a 12-pixel
 * Arial font.
 */
#include "grid/quote_grid.h"

#include "tables/trade_tables.h"

namespace grid {

DBGrid* makeQuoteGrid(tables::Table& trades, QWidget* parent)
{
    using namespace tables;
    using Footer = GridColumn::Footer;
    // Widths are shares of the grid's width; the band of each column comes second.
    std::vector<GridColumn> columns = {
        {TradeField::StockId, 0, 47, false, Footer::Count},
        {TradeField::StockName, 0, 82},
        {TradeField::StrikeCound, 0, 97, true, Footer::Sum},
        {TradeField::StrikeCound2, 0, 85, false, Footer::Sum},
        {TradeField::StrikePrice, 0, 130, false, Footer::Sum},
        {TradeField::OpeningPrice, 1, 47},
        {TradeField::CeilingPrice, 1, 47},
        {TradeField::ReservePrice, 1, 47},
        {TradeField::ClosingPrice, 1, 47},
        {TradeField::PriceFluctuation, 1, 30},
        {TradeField::PriceFluctuationPrice, 1, 58},
        {TradeField::OrderPriseB, 2, 52},
        {TradeField::OrderPriseS, 2, 40},
        {TradeField::Per, 3, 56},
    };
    auto* grid = new DBGrid(trades, std::move(columns), {"收盤行情", "價格(單位:新台幣元)", "最後揭示", "本益比"},
                            {TradeField::TradeDate}, parent);
    grid->model()->setDateTextFields({TradeField::TradeDate});
    QFont font("Arial");
    // A pixel size keeps the text the same height in pixels whatever the screen's DPI.
    font.setPixelSize(12);
    grid->setFont(font);
    return grid;
}

}  // namespace grid
