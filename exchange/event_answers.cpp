/*
 * Reads the corporate-event answers of nine sources into events, one row at a time.
 * readEventAnswer parses the JSON, finds the table by its stat (at the top for TWSE, first of
 * tables for TPEx), then EventColumns locates every needed column by its caption's meaning once
 * per answer before any row is read. eventOf turns each row into a CorporateEvent; a row that
 * throws is named in problems and the rest continue. readRocDate turns the exchanges' three date
 * forms into calendar days by adding 1911 to the year.
 */
#include "exchange/event_answers.h"

#include "exchange/json_cells.h"

#include <array>
#include <charconv>

namespace exchange {
namespace {

using namespace json;

// What sets a source apart: the name the events file keeps it by, and the
// kind of its events. The columns all sources share are found by what their
// captions mean, since the nine answers word them differently.
struct Layout {
    EventSource source;
    const char* name;
    std::optional<EventKind> kind;  // none: from the 分割(反分割) column
};

const Layout& layoutOf(EventSource source)
{
    // Indexed by the enum's value, so the entries must stay in EventSource order. A missing kind
    // marks the one source whose kind each row states.
    static const Layout layouts[] = {
        {EventSource::TwseExRights, "TWT49U", EventKind::ExRights},
        {EventSource::TwseReduction, "TWTAUU", EventKind::Reduction},
        {EventSource::TwseParValue, "TWTB8U", EventKind::ParValueChange},
        {EventSource::TwseSplit, "TWTCAU", std::nullopt},
        {EventSource::TpexExRights, "exDailyQ", EventKind::ExRights},
        {EventSource::TpexReduction, "revivt", EventKind::Reduction},
        {EventSource::TpexParValue, "pvChgRslt", EventKind::ParValueChange},
        {EventSource::TpexSplit, "etfSplitRslt", EventKind::Split},
        {EventSource::TpexReverseSplit, "etfRvsRslt", EventKind::ReverseSplit},
    };
    return layouts[static_cast<std::size_t>(source)];
}

// The meanings of the columns an event is read from. The reference price
// after trading resumed comes before the ex-rights one: a reduction's answer
// has both, and the first is the one the step is made by.
constexpr std::string_view dateMeaning = "資料日期|除權息日期|恢復買賣日期|日期";
constexpr std::string_view codeMeaning = "代號";
constexpr std::string_view nameMeaning = "名稱";
constexpr std::string_view closeMeaning = "收盤價";
constexpr std::string_view referenceMeaning = "恢復買賣*參考價|除權息參考價";
constexpr std::string_view splitMeaning = "分割";

std::size_t requiredColumn(const std::vector<std::string>& fields, std::string_view meaning, const char* caption)
{
    // A missing required column throws for the whole answer, naming the caption given.
    if (const auto column = columnMeaning(fields, meaning))
        return *column;
    throw AnswerError(std::string("事件表缺少「") + caption + "」欄");
}

// TWSE's answer holds its table at the top; TPEx's in the first of its tables.
std::optional<simdjson::dom::object> eventTableOf(simdjson::dom::object answer, Market market)
{
    const std::string_view stat = stringOf(answer["stat"]);
    // Any other stat leads readEventAnswer to return an empty answer, as for "no data".
    if (stat != "OK" && stat != "ok")
        return std::nullopt;
    if (market == Market::Twse)
        return answer;
    simdjson::dom::object table;
    // get returns true on error: missing tables, an empty array or a first entry that is no object
    // all count as no table.
    if (answer["tables"].at(0).get_object().get(table))
        return std::nullopt;
    return table;
}

std::optional<double> priceOf(std::string_view text, const std::string& caption)
{
    // A no-value mark such as "--" gives an empty price rather than an error; any other text that
    // is no number throws with the column's caption.
    if (isNoValue(text))
        return std::nullopt;
    if (const auto price = plainNumber(text))
        return price;
    throw AnswerError("「" + caption + "」不是數字：「" + std::string(text) + "」");
}

EventKind splitKind(std::string_view text)
{
    if (text == "分割")
        return EventKind::Split;
    if (text == "反分割")
        return EventKind::ReverseSplit;
    throw AnswerError("「分割(反分割)」不是分割或反分割：「" + std::string(text) + "」");
}

// Where each value of an event stands in one answer's rows.
struct EventColumns {
    std::size_t date;
    std::size_t code;
    std::optional<std::size_t> name;
    std::size_t closeBefore;
    std::size_t reference;
    std::optional<std::size_t> kind;

    // The name column may be absent; the split column is required only when the layout has no
    // fixed kind, as for TwseSplit.
    EventColumns(const std::vector<std::string>& fields, const Layout& layout)
        : date(requiredColumn(fields, dateMeaning, "日期")), code(requiredColumn(fields, codeMeaning, "代號")),
          name(columnMeaning(fields, nameMeaning)), closeBefore(requiredColumn(fields, closeMeaning, "收盤價")),
          reference(requiredColumn(fields, referenceMeaning, "參考價")),
          kind(layout.kind ? std::nullopt : std::optional(requiredColumn(fields, splitMeaning, "分割(反分割)")))
    {
    }
};

// One row's event; throws AnswerError naming what does not read.
CorporateEvent eventOf(const std::vector<std::string>& cells, const std::vector<std::string>& fields,
                       const EventColumns& columns, const Layout& layout)
{
    // A column that is absent or beyond a short row reads as empty text, which the checks below
    // then judge.
    const auto cell = [&](std::optional<std::size_t> column) {
        return column && *column < cells.size() ? cells[*column] : std::string();
    };
    CorporateEvent event;
    event.code = cell(columns.code);
    if (event.code.empty())
        throw AnswerError("沒有證券代號");
    event.name = cell(columns.name);
    // The kind is fixed by the source, or read from the row's 分割/反分割 cell, which throws for any
    // other text.
    event.kind = layout.kind ? *layout.kind : splitKind(cell(columns.kind));
    const auto date = readRocDate(cell(columns.date));
    if (!date)
        throw AnswerError("「" + fields[columns.date] + "」不是日期：「" + cell(columns.date) + "」");
    event.date = *date;
    event.closeBefore = priceOf(cell(columns.closeBefore), fields[columns.closeBefore]);
    event.reference = priceOf(cell(columns.reference), fields[columns.reference]);
    return event;
}

int numberOf(std::string_view digits)
{
    // -1 stands for no number: empty text, a non-digit or an int overflow all give it, and
    // readRocDate rejects negative parts.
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
    // Seven plain digits: year of three, then month and day of two each; "1130205" gives 113, 2,
    // 5.
    if (text.size() == 7 && text.find_first_not_of("0123456789") == std::string_view::npos) {
        parts = {numberOf(text.substr(0, 3)), numberOf(text.substr(3, 2)), numberOf(text.substr(5, 2))};
    } else {
        // "113/01/22", or "113年07月18日" whose separators are three bytes of UTF-8 each.
        std::size_t part = 0;
        for (std::size_t at = 0; at < text.size() && part < parts.size(); ++part) {
            const std::size_t digitsEnd = std::min(text.find_first_not_of("0123456789", at), text.size());
            parts[part] = numberOf(text.substr(at, digitsEnd - at));
            const std::string_view rest = text.substr(digitsEnd);
            // Skips one byte for '/', none at the end, and three otherwise for a UTF-8 character
            // such as 年; "113年07月18日" gives 113, 7, 18.
            at = digitsEnd + (rest.starts_with('/') ? 1 : rest.empty() ? 0 : 3);
        }
    }
    // Fewer than three parts leave a -1 and fail here. A month or day of 0 passes but fails
    // date.ok() below.
    if (parts[0] < 1 || parts[1] < 0 || parts[2] < 0)
        return std::nullopt;
    // ROC year 113 becomes 113 + 1911 = 2024, so "1130205" reads as 2024-02-05.
    const std::chrono::year_month_day date{std::chrono::year(parts[0] + 1911),
                                           std::chrono::month(static_cast<unsigned>(parts[1])),
                                           std::chrono::day(static_cast<unsigned>(parts[2]))};
    return date.ok() ? std::optional(std::chrono::sys_days(date)) : std::nullopt;
}

EventAnswer readEventAnswer(EventSource source, std::string_view json)
{
    // The parser is reused per thread; its DOM values stay valid only until its next parse, so
    // everything is read within this call. padded_string copies json to give simdjson its padding.
    thread_local simdjson::dom::parser parser;
    simdjson::dom::object answer;
    if (parser.parse(simdjson::padded_string(json)).get_object().get(answer))
        throw AnswerError("回應不是 JSON 格式的事件資料");
    const auto table = eventTableOf(answer, marketOf(source));
    simdjson::dom::array data;
    // No table, no data array or an empty one returns an empty answer before any column is
    // checked, so such answers never throw for missing captions.
    if (!table || (*table)["data"].get_array().get(data) || data.size() == 0)
        return {};
    const Layout& layout = layoutOf(source);
    const std::vector<std::string> fields = captionsOf(*table);
    const EventColumns columns(fields, layout);

    EventAnswer read;
    std::size_t line = 0;
    // line counts from 1, in answer order, for the problem text.
    for (const simdjson::dom::element row : data) {
        ++line;
        const std::vector<std::string> cells = cellsOf(row);
        try {
            read.events.push_back(eventOf(cells, fields, columns, layout));
        } catch (const AnswerError& error) {
            // The code is added to the problem only when the row has that cell and it is not
            // empty.
            const std::string code = columns.code < cells.size() ? cells[columns.code] : std::string();
            read.problems.push_back("第 " + std::to_string(line) + " 列" + (code.empty() ? "" : "（" + code + "）") +
                                    "：" + error.what());
        }
    }
    return read;
}

}  // namespace exchange
