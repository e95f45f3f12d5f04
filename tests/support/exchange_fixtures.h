#pragma once

#include "tests/support/local_http_server.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <QStringList>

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
