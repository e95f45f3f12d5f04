/*
 * Builds the program's table layouts from small helpers: trade records, the stock list, events and
 * the securities directory. The helpers set each field's kind, width, display format and decimals,
 * and convert labels to code page 950. Also holds the volume-format switch that the trade file
 * relies on, and the lookup of a price change mark.
 */
#include "tables/trade_tables.h"

#include "tables/cp950.h"

namespace tables {
namespace {

// Labels are written here in UTF-8 and held, like every text, in code page 950.
Field text(const char* name, const char* label, std::size_t width = 20)
{
    // Text fields get no display format and no decimals; width defaults to 20.
    return {name, FieldKind::Text, width, toCp950(label), "", false, std::nullopt};
}

Field number(const char* name, FieldKind kind, const char* label, const char* format,
             std::optional<int> decimals = std::nullopt)
{
    // Number fields take width 0, and decimals stay unset unless given.
    return {name, kind, 0, toCp950(label), format, false, decimals};
}

// Counts of shares and trades are whole; a day's turnover of one security
// passes 2^31 dollars, so it stays a double.
Field count(const char* name, FieldKind kind, const char* label)
{
    // Counts show thousands separators and no decimals: 1234567 shows as 1,234,567.
    return number(name, kind, label, "#,##0", 0);
}

// Prices and ratios come with two decimals.
Field price(const char* name, const char* label)
{
    return number(name, FieldKind::Float, label, "0.00", 2);
}

}  // namespace

Table makeTradeTable(const RegionalSettings& settings)
{
    // Fields are addressed by position elsewhere; setVolumeFormats passes TradeField numbers. So
    // this list's order fixes each field's number. StrikePrice gets a thousands format but no
    // fixed decimals.
    return Table("dxMemData1",
                 {
                     text("StockID", "證券代號"),
                     text("StockName", "證券名稱"),
                     count("StrikeCound", FieldKind::Currency, "成交張數"),
                     count("StrikeCound2", FieldKind::Float, "成交筆數"),
                     number("StrikePrice", FieldKind::Float, "成交金額", "#,##0"),
                     price("OpeningPrice", "開盤價"),
                     price("CeilingPrice", "最高價"),
                     price("ReservePrice", "最低價"),
                     price("ClosingPrice", "收盤價"),
                     text("PriceFluctuation", "漲跌", 2),
                     price("PriceFluctuationPrice", "漲跌價"),
                     price("OrderPriseB", "委買價"),
                     price("OrderPriseS", "委賣價"),
                     price("PER", "本益比"),
                     text("TradeDate", "交易日期"),
                 },
                 settings);
}

const PriceMark* priceMarkOf(std::string_view text)
{
    // The first mark whose text begins the given text wins, so among marks that share a prefix the
    // order of priceMarks decides. No match gives nullptr.
    for (const PriceMark& mark : priceMarks) {
        if (text.starts_with(mark.text))
            return &mark;
    }
    return nullptr;
}

void setVolumeFormats(Table& trades, const std::string& format)
{
    // trade_file clears these three formats to "" while reading or writing, then sets "#,##0"
    // back.
    for (const int field : {TradeField::StrikeCound, TradeField::StrikeCound2, TradeField::StrikePrice})
        trades.setDisplayFormat(field, format);
}

Table makeStockList(const RegionalSettings& settings)
{
    // IssueDate is a Date field with no display format.
    return Table("dxMemData2",
                 {
                     text("StockID", "本國證券編碼"),
                     text("StockIDEh", "國際證券編碼"),
                     text("StockName", "股票名稱"),
                     text("StockType", "產業別"),
                     text("StockKind", "市場別"),
                     number("IssueDate", FieldKind::Date, "公開發行日", ""),
                 },
                 settings);
}

Table makeEventTable(const RegionalSettings& settings)
{
    // EventDate and the directory's LastSeen are kept as text of width 10, not as Date fields.
    return Table("Events",
                 {
                     text("StockID", "證券代號"),
                     text("StockName", "證券名稱"),
                     text("Market", "市場別", 4),
                     text("Kind", "事件", 8),
                     text("EventDate", "日期", 10),
                     number("CloseBefore", FieldKind::Float, "事件前收盤價", ""),
                     number("Reference", FieldKind::Float, "參考價", ""),
                     text("Source", "資料來源", 12),
                 },
                 settings);
}

Table makeDirectoryTable(const RegionalSettings& settings)
{
    return Table("Securities",
                 {
                     text("StockID", "證券代號"),
                     text("StockName", "證券名稱", 40),
                     text("Market", "市場別", 4),
                     text("LastSeen", "最近出現日期", 10),
                     text("Kind", "種類", 40),
                     text("Industry", "產業別", 40),
                 },
                 settings);
}

}  // namespace tables
