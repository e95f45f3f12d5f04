/*
 * Reads an exchange's daily quote JSON and turns its rows into trade records. readDayAnswer parses
 * the answer, checks that its status says quotes follow, and takes the first table whose captions
 * hold every required column of the market. RecordConverter finds the table column of each entry
 * of columnsOf once, by meaning, and record then converts one row cell by cell according to each
 * column's Reading. Both markets share the order set in quoteColumns, with the code at index 0 and
 * the name at 1.
 */
#include "exchange/answers.h"

#include "tables/cp950.h"
#include "tables/trade_tables.h"

#include "exchange/json_cells.h"

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace exchange {
namespace {

using namespace json;

namespace TradeField = tables::TradeField;

// How a value of the trade record is read from its cell.
enum class Reading { Number, Lots, TwseMark, TpexChange };

// A column of a quote table, known by what its caption means. Only the code
// and the day's prices and volume are needed; without any other the record
// just lacks that value.
struct Column {
    const char* meaning;  // as columnMeaning takes it
    int field;            // the trade field it fills; -1 for the code and the name
    Reading reading = Reading::Number;
    // A missing required column makes readDayAnswer pass the table by and makes RecordConverter
    // throw.
    bool required = false;
};

// The columns of each exchange's quote table, in the order they are
// converted: the code, the name, then the values. Both share all but the
// change: TWSE gives its mark and its size apart, and a price/earnings
// ratio; TPEx's change cell carries both the mark and the change.
std::vector<Column> quoteColumns(std::initializer_list<Column> change)
{
    // The code must stay at index 0 and the name at index 1, because code, name and record read
    // them by position.
    std::vector<Column> columns = {
        {"代號", -1, Reading::Number, true},
        {"名稱", -1},
        {"成交股數", TradeField::StrikeCound, Reading::Lots, true},
        {"成交筆數", TradeField::StrikeCound2},
        {"成交金額", TradeField::StrikePrice},
        {"開盤", TradeField::OpeningPrice, Reading::Number, true},
        {"最高", TradeField::CeilingPrice, Reading::Number, true},
        {"最低", TradeField::ReservePrice, Reading::Number, true},
        {"收盤", TradeField::ClosingPrice, Reading::Number, true},
        {"買價", TradeField::OrderPriseB},
        {"賣價", TradeField::OrderPriseS},
    };
    columns.insert(columns.end(), change);
    return columns;
}

const std::vector<Column>& columnsOf(Market market)
{
    // Built once on the first call, so the references returned stay valid for the rest of the
    // program.
    static const std::vector<Column> twse = quoteColumns({
        {"漲跌(+/-)", TradeField::PriceFluctuation, Reading::TwseMark},
        {"漲跌價差", TradeField::PriceFluctuationPrice},
        {"本益比", TradeField::Per},
    });
    static const std::vector<Column> tpex = quoteColumns({{"漲跌", TradeField::PriceFluctuationPrice, Reading::TpexChange}});
    return market == Market::Twse ? twse : tpex;
}

bool hasColumns(const std::vector<std::string>& captions, Market market)
{
    return std::ranges::all_of(columnsOf(market), [&](const Column& column) {
        // Optional columns never rule a table out; only the required ones must be found.
        return !column.required || columnMeaning(captions, column.meaning).has_value();
    });
}

QuoteTable quoteTableOf(simdjson::dom::object table, std::vector<std::string> captions)
{
    QuoteTable result;
    result.title = stringOf(table["title"]);
    result.fields = std::move(captions);
    simdjson::dom::array data;
    // get returns an error code that is true on failure, so a table without a data array yields a
    // result with no rows.
    if (table["data"].get_array().get(data))
        return result;
    result.rows.reserve(data.size());
    for (const simdjson::dom::element row : data) {
        std::vector<std::string> cells;
        simdjson::dom::array values;
        // A row that is not an array still adds an empty row, which keeps row indices aligned with
        // the data.
        if (!row.get_array().get(values)) {
            cells.reserve(values.size());
            for (const simdjson::dom::element cell : values)
                cells.push_back(cellText(cell));
        }
        result.rows.push_back(std::move(cells));
    }
    return result;
}

bool saysQuotesFollow(simdjson::dom::object answer, Market market)
{
    const std::string_view stat = stringOf(answer["stat"]);
    if (market == Market::Twse)
        return stat == "OK";
    std::int64_t count = 0;
    // TPEx counts as having quotes when its status is ok or OK and its first table's totalCount is
    // either absent or positive; a count of 0 means no quotes.
    const bool counted = !answer["tables"].at(0)["totalCount"].get_int64().get(count);
    return (stat == "ok" || stat == "OK") && (!counted || count > 0);
}

std::string twseMark(std::string_view text)
{
    if (text == "+")
        return std::string(tables::riseMark.text);
    if (text == "-")
        return std::string(tables::fallMark.text);
    if (text == "X")
        return std::string(tables::notComparedMark.text);
    return {};
}

}  // namespace

DayAnswer readDayAnswer(Market market, std::string_view json)
{
    // One parser per thread, reused from call to call so its buffers are kept.
    thread_local simdjson::dom::parser parser;
    simdjson::dom::object answer;
    // padded_string copies json into the padded buffer that simdjson parsing needs.
    if (parser.parse(simdjson::padded_string(json)).get_object().get(answer))
        throw AnswerError("回應不是 JSON 格式的行情資料");
    DayAnswer day;
    day.date = stringOf(answer["date"]);
    day.hasQuotes = saysQuotesFollow(answer, market);
    if (!day.hasQuotes)
        return day;
    simdjson::dom::array tables;
    if (!answer["tables"].get_array().get(tables)) {
        for (const simdjson::dom::element element : tables) {
            simdjson::dom::object table;
            if (element.get_object().get(table))
                continue;
            std::vector<std::string> captions = captionsOf(table);
            // Tables are tried in order; the first whose captions carry every required column is
            // taken and the rest are ignored.
            if (hasColumns(captions, market)) {
                day.table = quoteTableOf(table, std::move(captions));
                return day;
            }
        }
    }
    // Reached both when there is no tables array and when no table qualifies.
    throw AnswerError("回應中沒有每日收盤行情表");
}

RecordConverter::RecordConverter(Market market, const QuoteTable& table) : m_table(table), m_market(market)
{
    for (const Column& column : columnsOf(market)) {
        const auto found = columnMeaning(table.fields, column.meaning);
        // m_columns keeps one entry per column of columnsOf, found or not, so index i here matches
        // columns[i] in record.
        if (!found && column.required)
            throw AnswerError(std::string("行情表缺少「") + column.meaning + "」欄");
        m_columns.push_back(found);
    }
}

std::string_view RecordConverter::cell(std::size_t row, std::size_t column) const
{
    const auto& cells = m_table.rows[row];
    const auto at = m_columns[column];
    // A column that was not found, or a row shorter than the found index, gives an empty view.
    return at && *at < cells.size() ? std::string_view(cells[*at]) : std::string_view();
}

std::string_view RecordConverter::code(std::size_t row) const
{
    return cell(row, 0);
}

std::string_view RecordConverter::name(std::size_t row) const
{
    return cell(row, 1);
}

quotes::QuoteRecord RecordConverter::record(std::size_t row) const
{
    const auto& columns = columnsOf(m_market);
    const auto cell = [&](std::size_t i) { return this->cell(row, i); };
    const auto notA = [&](std::size_t i, const char* what) {
        return AnswerError("證券 " + std::string(code(row)) + " 的「" + m_table.fields[*m_columns[i]] + "」不是" + what +
                           "：「" + std::string(cell(i)) + "」");
    };
    quotes::QuoteRecord record;
    record.stockId = tables::toCp950(cell(0));
    record.stockName = tables::toCp950(cell(1));
    // Starts at 2, after the code and name, which are converted to CP950 text instead of numbers.
    for (std::size_t i = 2; i < columns.size(); ++i) {
        const std::string_view text = cell(i);
        const int field = columns[i].field;
        switch (columns[i].reading) {
        case Reading::TwseMark:
            record.mark = twseMark(text);
            // An unknown non-empty mark throws; an empty cell just leaves the record without a
            // mark.
            if (record.mark.empty() && !text.empty())
                throw notA(i, "漲跌符號");
            continue;
        case Reading::TpexChange:
            if (isNoValue(text))
                continue;
            // TPEx writes the change with its sign: a cell read as -0.5 stores 0.5 and sets the
            // fall mark, while a cell read as 0 stores 0 and sets no mark.
            if (const auto change = plainNumber(text)) {
                record.numbers[field] = std::abs(*change);
                if (*change != 0)
                    record.mark = std::string(*change > 0 ? tables::riseMark.text : tables::fallMark.text);
            } else {
                record.mark = std::string(tables::notComparedMark.text);  // 除息, 除權: not compared
            }
            continue;
        case Reading::Number:
        case Reading::Lots:
            if (isNoValue(text))
                continue;
            const auto number = plainNumber(text);
            if (!number)
                throw notA(i, "數字");
            // Lots readings divide by 1000, so a share count of 2500000 is stored as 2500.
            record.numbers[field] = columns[i].reading == Reading::Lots ? *number / 1000 : *number;
        }
    }
    return record;
}

}  // namespace exchange
