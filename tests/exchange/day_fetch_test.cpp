// One date's quotes from both exchanges, as RUN and a range ask for them,
// against answers served from the local site.
#include "exchange/day_fetch.h"

#include "bridge/dates.h"

#include "tests/support/exchange_fixtures.h"
#include "tests/support/local_http_server.h"
#include "tests/support/qstring_printer.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using exchange::DayQuotes;
using Outcome = exchange::DayQuotes::Outcome;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace exchange {

// Lets GoogleTest print outcomes by name. The array is indexed by the enumerator's value, so its
// order has to follow the enum's declaration.
void PrintTo(DayQuotes::Outcome outcome, std::ostream* out)
{
    static const char* const names[] = {"Quotes", "NoQuotes", "Failed", "Blocked"};
    *out << names[static_cast<int>(outcome)];
}

}  // namespace exchange

namespace {

// The date both fixtures answer for; LocalExchanges serves them at this date's answer paths.
const QDate tradingDay(2023, 1, 30);
const QByteArray json = "application/json;charset=UTF-8";
// An HTML page served where an answer is expected, to make a fetch end as Blocked.
const QByteArray blockPage = "<html><body>因為安全性考量 FOR SECURITY REASONS, THIS PAGE CAN NOT BE ACCESSED</body></html>";

// A site nobody listens on: its port was taken and given back.
QUrl refusingSite()
{
    // Listening without a port lets the system choose a free one. Closing the server again leaves
    // that port with no listener, so a request to it is refused.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const QUrl site(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    return site;
}

// Time stands still: with no spacing between requests nothing ever waits.
class StillClock : public exchange::Clock {
public:
    // Returns the same time point on every call, so with the limiter's zero spacing no request is
    // held back.
    std::chrono::steady_clock::time_point now() const override { return {}; }
};

// Both exchanges on the local site, answering 2023/1/30 with the fixtures.
class LocalExchanges {
public:
    LocalExchanges()
    {
        // Both answers come from one local server, so both sites point at the same base URL and
        // only the paths tell them apart.
        server.serve(twseAnswerPath(tradingDay), fixture("twse_20230130.json"), json);
        server.serve(tpexAnswerPath(tradingDay), fixture("tpex_20230130.json"), json);
        sites = {server.baseUrl(), server.baseUrl()};
    }

    // What a fetch of date for codes comes to, once its answers are in.
    DayQuotes fetch(const std::set<std::string>& codes, QDate date = tradingDay) { return fetchOf(codes, date); }

    // codes: none for the whole market.
    DayQuotes fetchOf(const std::optional<std::set<std::string>>& codes, QDate date = tradingDay)
    {
        // Filled by the done callback; while it is empty, no answer has arrived.
        std::optional<DayQuotes> quotes;
        int calls = 0;
        // The fetch starts when constructed, given the sites, the day, the date as written in
        // status lines (2023/1/30) and the codes. Status texts are appended to statuses in order.
        const exchange::DayFetch running(
            network, limiter, {sites, bridge::toDay(date), date.toString(u"yyyy/M/d"), codes},
            [this](const QString& status) { statuses.append(status); },
            [&](DayQuotes answer) {
                ++calls;
                quotes = std::move(answer);
            });
        // The done callback must not run inside the constructor; the answer arrives only once the
        // event loop turns.
        EXPECT_FALSE(quotes) << "the answer comes through the event loop";
        // qWaitFor keeps running the event loop until quotes is set or its timeout passes. running
        // lives on this stack frame, so the whole fetch has to finish before the function returns.
        EXPECT_TRUE(QTest::qWaitFor([&] { return quotes.has_value(); }));
        // One more pass of the event loop, so that a second, unwanted call of done would be
        // counted before calls is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(calls, 1);
        // After a timeout an empty DayQuotes is returned, so the test goes on to report what
        // differs instead of throwing.
        return quotes.value_or(DayQuotes{});
    }

    LocalHttpServer server;
    exchange::ExchangeSites sites;
    QStringList statuses;

private:
    QNetworkAccessManager network;
    StillClock clock;
    // Zero spacing between requests, measured on the still clock.
    exchange::RequestLimiter limiter{0ms, clock};
};

std::vector<std::string> codesOf(const DayQuotes& quotes)
{
    std::vector<std::string> codes;
    for (const quotes::QuoteRecord& record : quotes.records)
        codes.push_back(record.stockId);
    return codes;
}

// Each table shown, with a 1 for each of its rows that was imported.
std::vector<std::string> shownOf(const DayQuotes& quotes)
{
    std::vector<std::string> shown;
    for (const exchange::ShownTable& table : quotes.tables) {
        // One line per shown table: its market, then one character per row of that table in answer
        // order, 1 where the row became a record.
        std::string text = table.market == exchange::Market::Twse ? "twse " : "tpex ";
        for (const bool imported : table.imported)
            text += imported ? '1' : '0';
        shown.push_back(text);
    }
    return shown;
}

// The fixtures' rows: TWSE 2330 1101 2317 0050 2881 00632R 9958,
// TPEx 6488 730001 8069 006201 5483.
TEST(DayFetch, GivesTheListedRowsInAnswerOrderAskingTpexOnlyForWhatTheStockExchangeLacksOrAnEmptyList)
{
    // TPEx is asked only when a listed code is missing from the stock exchange's answer, or when
    // no codes are listed. Records follow the answers' order, not the set's: the set holds 1101,
    // 2330 and 5483, yet the records read 2330, 1101, 5483. For 2330 and 2317 the stock exchange
    // covers both, so only its table is shown. A code in neither answer makes TPEx asked for
    // nothing, and the outcome stays Quotes.
    const struct {
        const char* listed;
        std::set<std::string> codes;
        std::vector<std::string> records;
        std::vector<std::string> shown;
    } cases[] = {
        {"codes of both exchanges",
         {"2330", "1101", "0050", "2881", "00632R", "9958", "6488", "8069", "006201", "5483"},
         {"2330", "1101", "0050", "2881", "00632R", "9958", "6488", "8069", "006201", "5483"},
         {"twse 1101111", "tpex 10111"}},
        {"codes in another order than the answers'",
         {"5483", "1101", "2330"},
         {"2330", "1101", "5483"},
         {"twse 1100000", "tpex 00001"}},
        {"codes the stock exchange has all of", {"2330", "2317"}, {"2330", "2317"}, {"twse 1010000"}},
        {"a code neither exchange has", {"2330", "9999"}, {"2330"}, {"twse 1000000", "tpex 00000"}},
        {"no codes: both asked, for the directory of a new folder", {}, {}, {"twse 0000000", "tpex 00000"}},
    };
    for (const auto& c : cases) {
        LocalExchanges exchanges;
        const DayQuotes quotes = exchanges.fetch(c.codes);
        EXPECT_EQ(quotes.outcome, Outcome::Quotes) << c.listed;
        EXPECT_EQ(quotes.message, "") << c.listed;
        EXPECT_THAT(codesOf(quotes), ElementsAreArray(c.records)) << c.listed;
        EXPECT_THAT(shownOf(quotes), ElementsAreArray(c.shown)) << c.listed;

        // A second shown table means TPEx was asked.
        const bool tpexAsked = c.shown.size() == 2;
        EXPECT_EQ(exchanges.server.requestCount(twseAnswerPath(tradingDay)), 1) << c.listed;
        EXPECT_EQ(exchanges.server.requestCount(tpexAnswerPath(tradingDay)), tpexAsked ? 1 : 0) << c.listed;
        // answerText holds each raw answer received, the stock exchange's first, joined by a blank
        // line.
        QString answers = QString::fromUtf8(fixture("twse_20230130.json"));
        if (tpexAsked)
            answers += "\n\n" + QString::fromUtf8(fixture("tpex_20230130.json"));
        EXPECT_EQ(quotes.answerText, answers) << c.listed;
        // One status line per request, in the order the requests went out.
        QStringList statuses{"正在向證交所要求 2023/1/30 的行情..."};
        if (tpexAsked)
            statuses.append("正在向櫃買中心要求 2023/1/30 的行情...");
        EXPECT_EQ(exchanges.statuses, statuses) << c.listed;
    }
}

TEST(DayFetch, TheWholeMarketIsEveryRowOfBothExchangesButTheWarrants)
{
    LocalExchanges exchanges;
    // With nullopt every row of both tables is taken except 730001, which shows as 0 in TPEx's
    // table.
    const DayQuotes quotes = exchanges.fetchOf(std::nullopt);
    EXPECT_EQ(quotes.outcome, Outcome::Quotes);
    EXPECT_THAT(codesOf(quotes), ElementsAre("2330", "1101", "2317", "0050", "2881", "00632R", "9958", "6488", "8069",
                                             "006201", "5483"));
    EXPECT_THAT(shownOf(quotes), ElementsAre("twse 1111111", "tpex 10111")) << "730001 is a warrant";
}

// A day the stock exchange answers without trading ends the fetch as NoQuotes. TPEx is never
// asked, no tables are shown, and only the stock exchange's answer is kept as answerText.
TEST(DayFetch, ADayWithoutTradingHasNoQuotesAndTpexIsNotAsked)
{
    const QDate saturday(2023, 1, 28);
    LocalExchanges exchanges;
    exchanges.server.serve(twseAnswerPath(saturday), fixture("twse_no_trading.json"), json);
    exchanges.server.serve(tpexAnswerPath(saturday), fixture("tpex_no_trading.json"), json);
    const DayQuotes quotes = exchanges.fetch({"2330", "6488"}, saturday);
    EXPECT_EQ(quotes.outcome, Outcome::NoQuotes);
    EXPECT_EQ(quotes.message, "證交所沒有 2023/1/28 的行情資料");
    EXPECT_TRUE(quotes.records.empty());
    EXPECT_TRUE(quotes.tables.empty());
    EXPECT_EQ(quotes.answerText, QString::fromUtf8(fixture("twse_no_trading.json")));
    EXPECT_EQ(exchanges.server.requestCount(tpexAnswerPath(saturday)), 0);
}

// Rows of one exchange are no day's quotes: a failure at TPEx drops the
// stock exchange's rows too.
TEST(DayFetch, AFailureNamesTheExchangeAndTheDateAndKeepsNoRecords)
{
    // Each case arranges a fresh LocalExchanges before fetching. A failure at the stock exchange
    // leaves TPEx unasked, so tpexRequests is 0, while a TPEx failure comes after its single
    // request. The block page gives Blocked and every other case Failed. Each message names the
    // exchange, the answer path and the date, and an answer dated 20230131 is refused for the
    // 2023/1/30 request.
    const QString twse = twseAnswerPath(tradingDay);
    const QString tpex = tpexAnswerPath(tradingDay);
    const struct {
        const char* failure;
        std::function<void(LocalExchanges&)> arrange;
        Outcome outcome;
        const char* message;
        int tpexRequests;
    } cases[] = {
        {"HTTP 404", [&](LocalExchanges& at) { at.server.remove(twse); }, Outcome::Failed,
         "證交所（/rwd/zh/afterTrading/MI_INDEX，2023/1/30）回應 HTTP 404，沒有取得行情。", 0},
        {"the block page", [&](LocalExchanges& at) { at.server.serve(twse, blockPage, "text/html"); }, Outcome::Blocked,
         "證交所（/rwd/zh/afterTrading/MI_INDEX，2023/1/30）因安全性考量，暫時拒絕來自這個位址的要求。請過一段時間再試。", 0},
        {"an answer that is not JSON", [&](LocalExchanges& at) { at.server.serve(twse, "{\"stat\":", json); },
         Outcome::Failed, "證交所（/rwd/zh/afterTrading/MI_INDEX，2023/1/30）的回應不是預期的行情資料：回應不是 JSON 格式的行情資料。", 0},
        {"an answer for another date", [&](LocalExchanges& at) { at.server.serve(twse, twseAnswerFor(QDate(2023, 1, 31)), json); },
         Outcome::Failed, "證交所（/rwd/zh/afterTrading/MI_INDEX，2023/1/30）回應的是 20230131 的行情，不是要求的日期。", 0},
        {"a site that refuses connections", [](LocalExchanges& at) { at.sites.twse = refusingSite(); }, Outcome::Failed,
         "無法從證交所（/rwd/zh/afterTrading/MI_INDEX，2023/1/30）取得行情：Connection refused。", 0},
        {"HTTP 404 from TPEx", [&](LocalExchanges& at) { at.server.remove(tpex); }, Outcome::Failed,
         "櫃買中心（/www/zh-tw/afterTrading/dailyQuotes，2023/1/30）回應 HTTP 404，沒有取得行情。", 1},
        {"TPEx's block page", [&](LocalExchanges& at) { at.server.serve(tpex, blockPage, "text/html"); },
         Outcome::Blocked, "櫃買中心（/www/zh-tw/afterTrading/dailyQuotes，2023/1/30）因安全性考量，暫時拒絕來自這個位址的要求。請過一段時間再試。", 1},
        {"a TPEx answer for another date",
         [&](LocalExchanges& at) { at.server.serve(tpex, fixture("tpex_20230130.json").replace("20230130", "20230131"), json); },
         Outcome::Failed, "櫃買中心（/www/zh-tw/afterTrading/dailyQuotes，2023/1/30）回應的是 20230131 的行情，不是要求的日期。", 1},
    };
    for (const auto& c : cases) {
        LocalExchanges exchanges;
        c.arrange(exchanges);
        const DayQuotes quotes = exchanges.fetch({"2330", "1101", "6488", "5483"});
        EXPECT_EQ(quotes.outcome, c.outcome) << c.failure;
        EXPECT_EQ(quotes.message, c.message) << c.failure;
        EXPECT_TRUE(quotes.records.empty()) << c.failure;
        // Tables may still be shown, but none of their rows may be marked as imported.
        for (const exchange::ShownTable& shown : quotes.tables) {
            EXPECT_THAT(shown.imported, testing::Each(false)) << c.failure << ": no row shows as imported";
        }
        EXPECT_EQ(exchanges.server.requestCount(tpex), c.tpexRequests) << c.failure;
    }
}

// A cell the exchange would answer the same way again costs its row, named,
// and not the day of every other code.
TEST(DayFetch, ARowThatDoesNotConvertIsLeftOutAndNamed)
{
    // Only 6488, whose close is not a number, is left out, and the outcome stays Quotes. The
    // single problem names the exchange, the path, the date, the row counted from 1 in TPEx's
    // table, the code, the caption and the cell's text.
    LocalExchanges exchanges;
    exchanges.server.serve(tpexAnswerPath(tradingDay), tpexAnswerWithBadClose(), json);
    const DayQuotes quotes = exchanges.fetch({"2330", "6488", "5483"});
    EXPECT_EQ(quotes.outcome, Outcome::Quotes);
    EXPECT_THAT(codesOf(quotes), ElementsAre("2330", "5483"));
    ASSERT_EQ(quotes.problems.size(), 1);
    EXPECT_EQ(quotes.problems.front().toStdString(),
              "櫃買中心（/www/zh-tw/afterTrading/dailyQuotes，2023/1/30）第 1 列：證券 6488 的「收盤」不是數字：「46８」。");
}

}  // namespace
