#include "exchange/answers.h"

#include "tables/cp950.h"
#include "tables/trade_tables.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace exchange {
namespace {

namespace TradeField = tables::TradeField;

// How a value of the trade record is read from its cell.
enum class Reading { Number, Lots, TwseMark, TpexChange };

struct Column {
    const char* caption;
    int field;  // the trade field it fills; -1 for the code and the name
    Reading reading = Reading::Number;
};

// The columns each exchange's quote table must have, in the order they are
// converted. The TPEx change cell carries both the mark and the change.
const std::vector<Column>& columnsOf(Market market)
{
    static const std::vector<Column> twse = {
        {"證券代號", -1},
        {"證券名稱", -1},
        {"成交股數", TradeField::StrikeCound, Reading::Lots},
        {"成交筆數", TradeField::StrikeCound2},
        {"成交金額", TradeField::StrikePrice},
        {"開盤價", TradeField::OpeningPrice},
        {"最高價", TradeField::CeilingPrice},
        {"最低價", TradeField::ReservePrice},
        {"收盤價", TradeField::ClosingPrice},
        {"漲跌(+/-)", TradeField::PriceFluctuation, Reading::TwseMark},
        {"漲跌價差", TradeField::PriceFluctuationPrice},
        {"最後揭示買價", TradeField::OrderPriseB},
        {"最後揭示賣價", TradeField::OrderPriseS},
        {"本益比", TradeField::Per},
    };
    static const std::vector<Column> tpex = {
        {"代號", -1},
        {"名稱", -1},
        {"成交股數", TradeField::StrikeCound, Reading::Lots},
        {"成交筆數", TradeField::StrikeCound2},
        {"成交金額(元)", TradeField::StrikePrice},
        {"開盤", TradeField::OpeningPrice},
        {"最高", TradeField::CeilingPrice},
        {"最低", TradeField::ReservePrice},
        {"收盤", TradeField::ClosingPrice},
        {"漲跌", TradeField::PriceFluctuationPrice, Reading::TpexChange},
        {"最後買價", TradeField::OrderPriseB},
        {"最後賣價", TradeField::OrderPriseS},
    };
    return market == Market::Twse ? twse : tpex;
}

// The up/down cell is markup whose spelling varies; its text is what counts.
QString textOutsideTags(const QString& cell)
{
    if (!cell.contains(u'<'))
        return cell;
    QString text;
    bool inTag = false;
    for (const QChar c : cell) {
        if (c == u'<')
            inTag = true;
        else if (c == u'>')
            inTag = false;
        else if (!inTag)
            text += c;
    }
    return text;
}

std::string cellText(const QJsonValue& cell)
{
    const QString text = cell.isDouble() ? QString::number(cell.toDouble()) : textOutsideTags(cell.toString());
    return text.trimmed().toStdString();
}

// Captions are compared trimmed: the exchanges pad some of them.
bool hasColumns(const QJsonObject& table, Market market)
{
    QStringList captions;
    for (const QJsonValue field : table.value(u"fields").toArray())
        captions.append(field.toString().trimmed());
    return std::ranges::all_of(columnsOf(market), [&](const Column& column) {
        return captions.contains(QString::fromUtf8(column.caption));
    });
}

QuoteTable quoteTableOf(const QJsonObject& table)
{
    QuoteTable result;
    result.title = table.value(u"title").toString().toStdString();
    for (const QJsonValue field : table.value(u"fields").toArray())
        result.fields.push_back(field.toString().trimmed().toStdString());
    const QJsonArray data = table.value(u"data").toArray();
    result.rows.reserve(static_cast<std::size_t>(data.size()));
    for (const QJsonValue row : data) {
        std::vector<std::string> cells;
        for (const QJsonValue cell : row.toArray())
            cells.push_back(cellText(cell));
        result.rows.push_back(std::move(cells));
    }
    return result;
}

bool saysQuotesFollow(const QJsonObject& answer, Market market)
{
    const QString stat = answer.value(u"stat").toString();
    if (market == Market::Twse)
        return stat == u"OK";
    const QJsonObject first = answer.value(u"tables").toArray().first().toObject();
    return stat.compare(u"ok", Qt::CaseInsensitive) == 0 && first.value(u"totalCount").toInt(1) > 0;
}

// "--" and "---" stand for no value: a security that did not trade has no
// prices, which is not a price of 0.
bool isNoValue(std::string_view text)
{
    return text.empty() || text.find_first_not_of('-') == std::string_view::npos;
}

std::optional<double> plainNumber(std::string_view text)
{
    if (text.starts_with('+'))  // TPEx writes a rise with its sign, which from_chars does not take
        text.remove_prefix(1);
    std::string digits;
    std::ranges::copy_if(text, std::back_inserter(digits), [](char c) { return c != ','; });
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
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
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(json.data(), static_cast<qsizetype>(json.size())), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw AnswerError("回應不是 JSON 格式的行情資料");
    const QJsonObject answer = document.object();
    DayAnswer day;
    day.date = answer.value(u"date").toString().toStdString();
    day.hasQuotes = saysQuotesFollow(answer, market);
    if (!day.hasQuotes)
        return day;
    for (const QJsonValue table : answer.value(u"tables").toArray()) {
        if (hasColumns(table.toObject(), market)) {
            day.table = quoteTableOf(table.toObject());
            return day;
        }
    }
    throw AnswerError("回應中沒有每日收盤行情表");
}

RecordConverter::RecordConverter(Market market, const QuoteTable& table) : m_table(table), m_market(market)
{
    for (const Column& column : columnsOf(market)) {
        const auto found = std::ranges::find(table.fields, column.caption);
        if (found == table.fields.end())
            throw AnswerError(std::string("行情表缺少「") + column.caption + "」欄");
        m_columns.push_back(static_cast<int>(found - table.fields.begin()));
    }
}

std::string_view RecordConverter::code(std::size_t row) const
{
    const auto& cells = m_table.rows[row];
    const auto column = static_cast<std::size_t>(m_columns.front());
    return column < cells.size() ? std::string_view(cells[column]) : std::string_view();
}

quotes::QuoteRecord RecordConverter::record(std::size_t row) const
{
    const auto& cells = m_table.rows[row];
    const auto& columns = columnsOf(m_market);
    const auto cell = [&](std::size_t i) -> std::string_view {
        const auto at = static_cast<std::size_t>(m_columns[i]);
        return at < cells.size() ? std::string_view(cells[at]) : std::string_view();
    };
    const auto notANumber = [&](std::size_t i) {
        return AnswerError("證券 " + std::string(code(row)) + " 的「" + columns[i].caption + "」不是數字：「" +
                           std::string(cell(i)) + "」");
    };
    quotes::QuoteRecord record;
    record.stockId = tables::toCp950(cell(0));
    record.stockName = tables::toCp950(cell(1));
    for (std::size_t i = 2; i < columns.size(); ++i) {
        const std::string_view text = cell(i);
        const int field = columns[i].field;
        switch (columns[i].reading) {
        case Reading::TwseMark:
            record.mark = twseMark(text);
            if (record.mark.empty() && !text.empty())
                throw AnswerError("證券 " + std::string(code(row)) + " 的「" + columns[i].caption + "」不是漲跌符號：「" +
                                  std::string(text) + "」");
            continue;
        case Reading::TpexChange:
            if (isNoValue(text))
                continue;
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
                throw notANumber(i);
            record.numbers[field] = columns[i].reading == Reading::Lots ? *number / 1000 : *number;
        }
    }
    return record;
}

}  // namespace exchange
