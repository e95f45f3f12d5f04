#pragma once

#include "tests/support/local_http_server.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

// The fixture files of tests/fixtures (the test defines FIXTURES_DIR).
inline QByteArray fixture(const char* name)
{
    QFile file(QString(FIXTURES_DIR "/") + name);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Where the stock exchange answers the quotes of date, path and query.
inline QString twseAnswerPath(QDate date)
{
    return "/rwd/zh/afterTrading/MI_INDEX?date=" + date.toString(u"yyyyMMdd") + "&type=ALLBUT0999&response=json";
}

// Where the over-the-counter market answers the quotes of date.
inline QString tpexAnswerPath(QDate date)
{
    return "/www/zh-tw/afterTrading/dailyQuotes?date=" + date.toString(u"yyyy/MM/dd") + "&response=json";
}

// The over-the-counter answer of the fixture with 6488's close "46８", a
// full-width digit: that row does not read, the others do.
inline QByteArray tpexAnswerWithBadClose()
{
    QByteArray answer = fixture("tpex_20230130.json");
    return answer.replace(answer.indexOf("\"468.00\",\"-0.23"), 8, "\"46８\"");
}

// The chips answers of 2023-01-30 in tests/fixtures/chips, by where each is asked.
inline const std::vector<std::pair<QString, const char*>> chipsAnswers = {
    {"/rwd/zh/fund/T86?selectType=ALLBUT0999&date=20230130&response=json", "chips/twse_t86_20230130.json"},
    {"/www/zh-tw/insti/dailyTrade?type=Daily&sect=EW&date=2023/01/30&response=json", "chips/tpex_insti_20230130.json"},
    {"/rwd/zh/marginTrading/MI_MARGN?selectType=ALL&date=20230130&response=json", "chips/twse_margin_20230130.json"},
    {"/www/zh-tw/margin/balance?date=2023/01/30&response=json", "chips/tpex_margin_20230130.json"},
    {"/rwd/zh/afterTrading/BWIBBU_d?selectType=ALL&date=20230130&response=json", "chips/twse_bwibbu_20230130.json"},
    {"/www/zh-tw/afterTrading/peQryDate?date=2023/01/30&response=json", "chips/tpex_pe_20230130.json"},
};

// The stock exchange's answer of the fixture, as if given for date.
inline QByteArray twseAnswerFor(QDate date)
{
    return fixture("twse_20230130.json").replace("20230130", date.toString(u"yyyyMMdd").toUtf8());
}

// Where each of the nine answers about corporate actions is asked, without
// the dates: TWSE's in the query of a GET, TPEx's in the form of a POST.
inline const QStringList twseEventPaths = {"/rwd/zh/exRight/TWT49U", "/rwd/zh/reducation/TWTAUU",
                                           "/rwd/zh/change/TWTB8U", "/rwd/zh/split/TWTCAU"};
inline const QStringList tpexEventPaths = {"/www/zh-tw/bulletin/exDailyQ", "/www/zh-tw/bulletin/revivt",
                                           "/www/zh-tw/bulletin/pvChgRslt", "/www/zh-tw/bulletin/etfSplitRslt",
                                           "/www/zh-tw/bulletin/etfRvsRslt"};

// Every event answer says it has no events, for any dates.
inline void serveNoEvents(LocalHttpServer& server)
{
    for (const QString& path : twseEventPaths)
        server.serve(path, R"({"stat":"很抱歉，沒有符合條件的資料!"})", "application/json");
    for (const QString& path : tpexEventPaths)
        server.serve(path, R"({"stat":"ok","tables":[{"fields":[],"data":[],"totalCount":0}]})", "application/json");
}

// The corporate-action answers in their real layouts: the captions of each
// source (TPEx's par value changes, splits and reverse splits share theirs),
// and an answer of rows written as JSON arrays.
namespace eventFields {
inline const std::string twt49u = R"j("資料日期","股票代號","股票名稱","除權息前收盤價","除權息參考價","權值+息值","權/息","漲停價格","跌停價格","開盤競價基準","減除股利參考價","詳細資料","最近一次申報資料 季別/日期","最近一次申報每股 (單位)淨值","最近一次申報每股 (單位)盈餘")j";
inline const std::string twtauu = R"j("恢復買賣日期","股票代號","名稱","停止買賣前收盤價格","恢復買賣參考價","漲停價格","跌停價格","開盤競價基準","除權參考價","減資原因","詳細資料")j";
inline const std::string twtb8u = R"j("恢復買賣日期","股票代號","名稱","停止買賣前收盤價格","恢復買賣參考價","漲停價格","跌停價格","開盤競價基準","詳細資料")j";
inline const std::string twtcau = R"j("恢復買賣日期","ETF代號","名稱","分割(反分割)","停止買賣前收盤價格","恢復買賣參考價","漲停價格","跌停價格","開盤競價基準")j";
inline const std::string exDailyQ = R"j("除權息日期","代號","名稱","除權息前收盤價","除權息參考價","權值","息值","權值+息值","權/息","漲停價","跌停價","開始交易基準價","減除股利參考價","現金股利","每仟股無償配股","現金增資股數","現金增資認購價","公開承銷股數","員工認購股數","原股東認購股數","按持股比例仟股認購")j";
inline const std::string revivt = R"j("恢復買賣日期","股票代號","名稱","最後交易日之收盤價格","減資恢復買賣開始日參考價格","漲停價格","跌停價格","開始交易基準價","除權參考價","減資原因","詳細資料")j";
inline const std::string resumed = R"j("恢復買賣日期","證券代號","證券名稱","最後交易日之收盤價格","恢復買賣開始參考價","漲停價格","跌停價格","開始交易基準價","詳細資料")j";
}  // namespace eventFields

inline std::string twseEventAnswer(const std::string& fields, const std::string& rows)
{
    return R"({"stat":"OK","title":"t","fields":[)" + fields + R"(],"data":[)" + rows + "]}";
}

inline std::string tpexEventAnswer(const std::string& fields, const std::string& rows)
{
    return R"({"date":"20240322~20240323","stat":"ok","tables":[{"title":"t","date":"","fields":[)" + fields +
           R"(],"data":[)" + rows + R"(],"totalCount":1,"notes":[]}]})";
}
