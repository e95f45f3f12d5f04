#include "exchange/chips_answers.h"

#include "exchange/json_cells.h"

#include <array>
#include <charconv>
#include <functional>

namespace exchange {
namespace {

using namespace json;

using Captions = std::vector<std::string>;

// Where a source's values stand in one table: each value is read from one
// column, or summed from several.
struct ChipsColumns {
    std::size_t code;
    std::optional<std::size_t> name;
    std::vector<std::vector<std::size_t>> values;
};

// The columns, when every one of them was found.
std::optional<ChipsColumns> columnsFound(const Captions& captions, std::optional<std::size_t> code,
                                         std::vector<std::vector<std::optional<std::size_t>>> values)
{
    if (!code)
        return std::nullopt;
    ChipsColumns columns{*code, columnMeaning(captions, "名稱"), {}};
    for (const auto& parts : values) {
        std::vector<std::size_t>& value = columns.values.emplace_back();
        for (const auto& part : parts) {
            if (!part)
                return std::nullopt;
            value.push_back(*part);
        }
    }
    return columns;
}

// T86: foreign investors apart from foreign dealers today, together before.
std::optional<ChipsColumns> twseInstitutional(const Captions& captions)
{
    const auto foreign = captionStarting(captions, "外陸資買賣超");
    const auto foreignParts = foreign ? std::vector{foreign, captionStarting(captions, "外資自營商買賣超")}
                                      : std::vector{captionStarting(captions, "外資買賣超")};
    return columnsFound(captions, columnMeaning(captions, "代號"),
                        {foreignParts,
                         {captionStarting(captions, "投信買賣超")},
                         {captionStarting(captions, "自營商買賣超", 0, {"自行", "避險"})},
                         {captionStarting(captions, "三大法人買賣超")}});
}

// dailyTrade today: seven groups of 買進股數, 賣出股數, 買賣超股數 under the
// same captions, the third foreign investors with foreign dealers, the
// fourth investment trusts, the seventh all dealers. Before: a caption each.
std::optional<ChipsColumns> tpexInstitutional(const Captions& captions)
{
    const auto code = columnMeaning(captions, "代號");
    const auto total = captionStarting(captions, "三大法人買賣超");
    if (captionStarting(captions, "買賣超股數", 6))
        return columnsFound(captions, code,
                            {{captionStarting(captions, "買賣超股數", 2)},
                             {captionStarting(captions, "買賣超股數", 3)},
                             {captionStarting(captions, "買賣超股數", 6)},
                             {total}});
    return columnsFound(captions, code,
                        {{captionStarting(captions, "外資及陸資淨買")},
                         {captionStarting(captions, "投信淨買")},
                         {captionStarting(captions, "自營淨買")},
                         {total}});
}

// MI_MARGN: the first 今日餘額 is the margin's, the second the short's.
std::optional<ChipsColumns> twseMargin(const Captions& captions)
{
    return columnsFound(captions, columnMeaning(captions, "代號"),
                        {{captionStarting(captions, "今日餘額", 0)}, {captionStarting(captions, "今日餘額", 1)}});
}

std::optional<ChipsColumns> tpexMargin(const Captions& captions)
{
    return columnsFound(captions, columnMeaning(captions, "代號"),
                        {{captionStarting(captions, "資餘額")}, {captionStarting(captions, "券餘額")}});
}

std::optional<ChipsColumns> valuation(const Captions& captions)
{
    return columnsFound(captions, columnMeaning(captions, "代號"),
                        {{captionStarting(captions, "本益比")},
                         {captionStarting(captions, "殖利率")},
                         {captionStarting(captions, "股價淨值比")}});
}

// All a source is known by: its name, where it is asked, what it holds.
struct Layout {
    const char* name;
    ChipsAddress address;
    Market market;
    ChipsKind kind;
    std::function<std::optional<ChipsColumns>(const Captions&)> columns;
};

const Layout& layoutOf(ChipsSource source)
{
    static const std::array<Layout, 6> layouts = {{
        {"T86", {"/rwd/zh/fund/T86", "selectType=ALLBUT0999&"}, Market::Twse, ChipsKind::Institutional,
         twseInstitutional},
        {"MI_MARGN", {"/rwd/zh/marginTrading/MI_MARGN", "selectType=ALL&"}, Market::Twse, ChipsKind::Margin, twseMargin},
        {"BWIBBU_d", {"/rwd/zh/afterTrading/BWIBBU_d", "selectType=ALL&"}, Market::Twse, ChipsKind::Valuation, valuation},
        {"dailyTrade", {"/www/zh-tw/insti/dailyTrade", "type=Daily&sect=EW&"}, Market::Tpex, ChipsKind::Institutional,
         tpexInstitutional},
        {"balance", {"/www/zh-tw/margin/balance", ""}, Market::Tpex, ChipsKind::Margin, tpexMargin},
        {"peQryDate", {"/www/zh-tw/afterTrading/peQryDate", ""}, Market::Tpex, ChipsKind::Valuation, valuation},
    }};
    return layouts[static_cast<std::size_t>(source)];
}

// The answer's number as kept: without separators and plus sign.
std::string plainText(std::string_view text)
{
    std::string plain;
    for (const char c : trimmed(text)) {
        if (c != ',' && !(c == '+' && plain.empty()))
            plain += c;
    }
    return plain;
}

std::string sumText(double sum)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, sum, std::chars_format::fixed).ptr;
    return std::string(buffer, end);
}

// One value of a row: a column's number, or the sum of several; empty when
// none of them gives one. Throws AnswerError naming a cell that is no number.
std::string valueOf(const std::vector<std::string>& cells, const std::vector<std::size_t>& parts, const Captions& captions)
{
    double sum = 0;
    std::string text;
    for (const std::size_t column : parts) {
        const std::string_view cell = column < cells.size() ? std::string_view(cells[column]) : std::string_view();
        if (isNoValue(trimmed(cell)))
            continue;
        const auto number = plainNumber(trimmed(cell));
        if (!number)
            throw AnswerError("「" + captions[column] + "」不是數字：「" + std::string(cell) + "」");
        sum += *number;
        text = text.empty() ? plainText(cell) : sumText(sum);
    }
    return text;
}

ChipsRow rowOf(const std::vector<std::string>& cells, const ChipsColumns& columns, const Captions& captions)
{
    ChipsRow row;
    row.code = columns.code < cells.size() ? cells[columns.code] : std::string();
    if (row.code.empty())
        throw AnswerError("沒有證券代號");
    if (columns.name && *columns.name < cells.size())
        row.name = cells[*columns.name];
    for (const auto& parts : columns.values)
        row.values.push_back(valueOf(cells, parts, captions));
    return row;
}

// The answer itself (T86, BWIBBU_d) or one of its tables holds the rows.
std::vector<simdjson::dom::object> tablesOf(simdjson::dom::object answer)
{
    std::vector<simdjson::dom::object> tables{answer};
    simdjson::dom::array listed;
    if (!answer["tables"].get_array().get(listed)) {
        for (const simdjson::dom::element element : listed) {
            simdjson::dom::object table;
            if (!element.get_object().get(table))
                tables.push_back(table);
        }
    }
    return tables;
}

ChipsAnswer rowsOf(simdjson::dom::array data, const ChipsColumns& columns, const Captions& captions)
{
    ChipsAnswer read;
    read.hasData = true;
    std::size_t line = 0;
    for (const simdjson::dom::element element : data) {
        ++line;
        const std::vector<std::string> cells = cellsOf(element);
        try {
            read.rows.push_back(rowOf(cells, columns, captions));
        } catch (const AnswerError& error) {
            const std::string code = columns.code < cells.size() ? cells[columns.code] : std::string();
            read.problems.push_back("第 " + std::to_string(line) + " 列" + (code.empty() ? "" : "（" + code + "）") +
                                    "：" + error.what());
        }
    }
    return read;
}

}  // namespace

Market marketOf(ChipsSource source)
{
    return layoutOf(source).market;
}

ChipsKind kindOf(ChipsSource source)
{
    return layoutOf(source).kind;
}

std::string_view sourceName(ChipsSource source)
{
    return layoutOf(source).name;
}

ChipsAddress addressOf(ChipsSource source)
{
    return layoutOf(source).address;
}

std::span<const ChipsValue> chipsValues(ChipsKind kind)
{
    static constexpr ChipsValue institutional[] = {{"ForeignNet", "foreign_net", 0},
                                                   {"TrustNet", "trust_net", 0},
                                                   {"DealerNet", "dealer_net", 0},
                                                   {"InstitutionalNet", "institutional_net", 0}};
    static constexpr ChipsValue margin[] = {{"MarginBalance", "margin_balance", 0}, {"ShortBalance", "short_balance", 0}};
    static constexpr ChipsValue valuation[] = {
        {"PER", "pe_ratio", 2}, {"DividendYield", "dividend_yield", 2}, {"PBR", "pb_ratio", 2}};
    switch (kind) {
    case ChipsKind::Institutional:
        return institutional;
    case ChipsKind::Margin:
        return margin;
    case ChipsKind::Valuation:
        return valuation;
    }
    return {};
}

std::string_view chipsFileName(ChipsKind kind)
{
    static constexpr std::string_view names[] = {"Institutional", "Margin", "Valuation"};
    return names[static_cast<std::size_t>(kind)];
}

ChipsAnswer readChipsAnswer(ChipsSource source, std::string_view json)
{
    thread_local simdjson::dom::parser parser;
    simdjson::dom::object answer;
    if (parser.parse(simdjson::padded_string(json)).get_object().get(answer))
        throw AnswerError("回應不是 JSON 格式的資料");
    // Only the exchange's own "no data" is a date without chips, remembered
    // as such; any other refusal fails, to be asked again.
    const std::string_view stat = stringOf(answer["stat"]);
    if (stat.find("沒有符合條件的資料") != std::string_view::npos)
        return {};
    if (stat != "OK" && stat != "ok")
        throw AnswerError("回應的狀態是「" + std::string(stat) + "」");
    const Layout& layout = layoutOf(source);
    bool layoutFound = false;
    bool rowsFound = false;
    for (const simdjson::dom::object table : tablesOf(answer)) {
        const Captions captions = captionsOf(table);
        const auto columns = layout.columns(captions);
        simdjson::dom::array data;
        const bool hasRows = !table["data"].get_array().get(data) && data.size() > 0;
        if (columns && hasRows)
            return rowsOf(data, *columns, captions);
        layoutFound = layoutFound || columns;
        rowsFound = rowsFound || hasRows;
    }
    // The layout's table without rows is a date without data; rows under
    // captions of no known layout are an answer this program cannot read.
    if (rowsFound && !layoutFound)
        throw AnswerError("回應的欄位不是已知的 " + std::string(layout.name) + " 格式");
    return {};
}

}  // namespace exchange
