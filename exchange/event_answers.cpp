#include "exchange/event_answers.h"

#include "exchange/json_cells.h"

#include <array>
#include <charconv>
#include <initializer_list>

namespace exchange {
namespace {

using namespace json;

// The columns of a source's table; a column goes by more than one caption
// where the exchange's answers differ.
struct Layout {
    EventSource source;
    const char* name;
    std::optional<EventKind> kind;  // none: from the 分割(反分割) column
    std::vector<const char*> date;
    std::vector<const char*> code;
    std::vector<const char*> closeBefore;
    std::vector<const char*> reference;
};

const Layout& layoutOf(EventSource source)
{
    static const std::vector<const char*> resumed = {"恢復買賣日期"};
    static const std::vector<const char*> lastClose = {"最後交易日之收盤價格"};
    static const std::vector<const char*> tpexReference = {"恢復買賣參考價", "恢復買賣開始參考價", "恢復買賣(開始)參考價"};
    static const std::vector<const char*> tpexCode = {"證券代號", "股票代號"};
    static const Layout layouts[] = {
        {EventSource::TwseExRights, "TWT49U", EventKind::ExRights, {"資料日期"}, {"股票代號"}, {"除權息前收盤價"}, {"除權息參考價"}},
        {EventSource::TwseReduction, "TWTAUU", EventKind::Reduction, resumed, {"股票代號"}, {"停止買賣前收盤價格"}, {"恢復買賣參考價"}},
        {EventSource::TwseParValue, "TWTB8U", EventKind::ParValueChange, resumed, {"股票代號"}, {"停止買賣前收盤價格"}, {"恢復買賣參考價"}},
        {EventSource::TwseSplit, "TWTCAU", std::nullopt, resumed, {"ETF代號"}, {"停止買賣前收盤價格"}, {"恢復買賣參考價"}},
        {EventSource::TpexExRights, "exDailyQ", EventKind::ExRights, {"除權息日期"}, {"代號"}, {"除權息前收盤價"}, {"除權息參考價"}},
        {EventSource::TpexReduction, "revivt", EventKind::Reduction, resumed, tpexCode, lastClose, {"減資恢復買賣開始日參考價格"}},
        {EventSource::TpexParValue, "pvChgRslt", EventKind::ParValueChange, resumed, tpexCode, lastClose, tpexReference},
        {EventSource::TpexSplit, "etfSplitRslt", EventKind::Split, resumed, tpexCode, lastClose, tpexReference},
        {EventSource::TpexReverseSplit, "etfRvsRslt", EventKind::ReverseSplit, resumed, tpexCode, lastClose, tpexReference},
    };
    return layouts[static_cast<std::size_t>(source)];
}

// Where one of captions stands among the table's fields.
std::size_t columnOf(const std::vector<std::string>& fields, const std::vector<const char*>& captions)
{
    for (const char* caption : captions) {
        if (const auto found = std::ranges::find(fields, caption); found != fields.end())
            return static_cast<std::size_t>(found - fields.begin());
    }
    throw AnswerError(std::string("事件表缺少「") + captions.front() + "」欄");
}

// TWSE's answer holds its table at the top; TPEx's in the first of its tables.
std::optional<simdjson::dom::object> eventTableOf(simdjson::dom::object answer, Market market)
{
    const std::string_view stat = stringOf(answer["stat"]);
    if (stat != "OK" && stat != "ok")
        return std::nullopt;
    if (market == Market::Twse)
        return answer;
    simdjson::dom::object table;
    if (answer["tables"].at(0).get_object().get(table))
        return std::nullopt;
    return table;
}

std::optional<double> priceOf(std::string_view text, std::string_view code, const char* caption)
{
    if (isNoValue(text))
        return std::nullopt;
    if (const auto price = plainNumber(text))
        return price;
    throw AnswerError("證券 " + std::string(code) + " 的「" + caption + "」不是數字：「" + std::string(text) + "」");
}

EventKind splitKind(std::string_view text, std::string_view code)
{
    if (text == "分割")
        return EventKind::Split;
    if (text == "反分割")
        return EventKind::ReverseSplit;
    throw AnswerError("證券 " + std::string(code) + " 的「分割(反分割)」不是分割或反分割：「" + std::string(text) + "」");
}

int numberOf(std::string_view digits)
{
    int value = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() ? value : -1;
}

}  // namespace

Market marketOf(EventSource source)
{
    return source <= EventSource::TwseSplit ? Market::Twse : Market::Tpex;
}

std::string_view sourceName(EventSource source)
{
    return layoutOf(source).name;
}

std::string_view kindName(EventKind kind)
{
    static constexpr std::array<std::string_view, 5> names = {"除權息", "減資", "面額變更", "分割", "反分割"};
    return names[static_cast<std::size_t>(kind)];
}

std::optional<std::chrono::sys_days> readRocDate(std::string_view text)
{
    text = trimmed(text);
    std::array<int, 3> parts{-1, -1, -1};
    if (text.size() == 7 && text.find_first_not_of("0123456789") == std::string_view::npos) {
        parts = {numberOf(text.substr(0, 3)), numberOf(text.substr(3, 2)), numberOf(text.substr(5, 2))};
    } else {
        // "113/01/22", or "113年07月18日" whose separators are three bytes of UTF-8 each.
        std::size_t part = 0;
        for (std::size_t at = 0; at < text.size() && part < parts.size(); ++part) {
            const std::size_t digitsEnd = std::min(text.find_first_not_of("0123456789", at), text.size());
            parts[part] = numberOf(text.substr(at, digitsEnd - at));
            const std::string_view rest = text.substr(digitsEnd);
            at = digitsEnd + (rest.starts_with('/') ? 1 : rest.empty() ? 0 : 3);
        }
    }
    if (parts[0] < 1 || parts[1] < 0 || parts[2] < 0)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(parts[0] + 1911),
                                           std::chrono::month(static_cast<unsigned>(parts[1])),
                                           std::chrono::day(static_cast<unsigned>(parts[2]))};
    return date.ok() ? std::optional(std::chrono::sys_days(date)) : std::nullopt;
}

std::vector<CorporateEvent> readEventAnswer(EventSource source, std::string_view json)
{
    thread_local simdjson::dom::parser parser;
    simdjson::dom::object answer;
    if (parser.parse(simdjson::padded_string(json)).get_object().get(answer))
        throw AnswerError("回應不是 JSON 格式的事件資料");
    const auto table = eventTableOf(answer, marketOf(source));
    simdjson::dom::array data;
    if (!table || (*table)["data"].get_array().get(data) || data.size() == 0)
        return {};
    const Layout& layout = layoutOf(source);
    const std::vector<std::string> fields = captionsOf(*table);
    const std::size_t dateColumn = columnOf(fields, layout.date);
    const std::size_t codeColumn = columnOf(fields, layout.code);
    const std::size_t nameColumn = columnOf(fields, {"股票名稱", "名稱"});
    const std::size_t closeColumn = columnOf(fields, layout.closeBefore);
    const std::size_t referenceColumn = columnOf(fields, layout.reference);
    const std::size_t kindColumn = layout.kind ? 0 : columnOf(fields, {"分割(反分割)"});

    std::vector<CorporateEvent> events;
    for (const simdjson::dom::element row : data) {
        std::vector<std::string> cells;
        simdjson::dom::array values;
        if (!row.get_array().get(values)) {
            for (const simdjson::dom::element cell : values)
                cells.push_back(cellText(cell));
        }
        const auto cell = [&](std::size_t column) { return column < cells.size() ? cells[column] : std::string(); };
        CorporateEvent event;
        event.code = cell(codeColumn);
        event.name = cell(nameColumn);
        event.kind = layout.kind ? *layout.kind : splitKind(cell(kindColumn), event.code);
        const auto date = readRocDate(cell(dateColumn));
        if (!date)
            throw AnswerError("證券 " + event.code + " 的日期不是日期：「" + cell(dateColumn) + "」");
        event.date = *date;
        event.closeBefore = priceOf(cell(closeColumn), event.code, layout.closeBefore.front());
        event.reference = priceOf(cell(referenceColumn), event.code, layout.reference.front());
        events.push_back(std::move(event));
    }
    return events;
}

}  // namespace exchange
