#pragma once

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>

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
