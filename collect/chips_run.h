#pragma once

#include "collect/answer_run.h"
#include "collect/chips_files.h"
#include "exchange/chips_answers.h"
#include "exchange/day_fetch.h"
#include "exchange/request_limiter.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QNetworkAccessManager;

namespace exchange {
class SpacedFetch;
}

namespace collect {

// Today in Taiwan, where the exchanges publish.
std::chrono::sys_days taiwanToday();

// The day's chips of trading dates, asked one answer after the other
// through the limiter: for each date and kind the stock exchange's answer,
// then the over-the-counter market's (for the list's codes, only while some
// of them are still missing). Each answer's rows in scope are appended to
// its kind's file at once, and the answer remembered, so that a rerun asks
// none of them again; "no data" is remembered only for a date before today,
// since the exchanges publish chips hours after the close. An answer that
// fails is named and the others go on; a block page stops the run.
class ChipsRun : public AnswerRun {
    Q_OBJECT

public:
    struct Request {
        exchange::ExchangeSites sites;
        std::filesystem::path folder;  // the data folder
        std::vector<std::chrono::sys_days> dates;
        std::optional<std::set<std::string>> codes;  // UTF-8; none: the whole market, warrants left out
        std::chrono::sys_days today;
    };

    ChipsRun(QNetworkAccessManager& network, exchange::RequestLimiter& limiter, Request request);
    ~ChipsRun() override;

    void start();
    // Stops at once; the answer in flight is dropped.
    void cancel(const QString& reason = QStringLiteral("已取消"));

private:
    void next();
    void ask(exchange::ChipsSource source);
    void take(exchange::ChipsSource source, const QByteArray& body);
    void keep(exchange::ChipsSource source, const exchange::ChipsAnswer& answer);
    // Over the counter, for the list's codes, once the stock exchange gave them all.
    bool coveredByTwse(exchange::ChipsSource source) const;
    // False, the run stopped, when the memory of answers cannot be written.
    bool rememberAsked(exchange::ChipsSource source, std::size_t rows);
    void stopForWrite(const std::exception& error);
    // The answer is given up: named, and the next one asked.
    void fail(const QString& message);
    void tellFailure(const QString& line);
    QString where(exchange::ChipsSource source) const;
    void endDate();
    QString dateText() const;

    QNetworkAccessManager& m_network;
    exchange::RequestLimiter& m_limiter;
    Request m_request;
    ChipsAsked m_asked;
    ChipsAsked::Scope m_scope;
    std::size_t m_date = 0;
    std::size_t m_source = 0;        // in askingOrder
    std::set<std::string> m_found;   // the list's codes the kind's answers gave so far
    // What the date's answers of each kind gave, for its log line: rows
    // kept, or nothing while none of them had data.
    std::map<exchange::ChipsKind, std::optional<std::size_t>> m_dateKept;
    std::unique_ptr<exchange::SpacedFetch> m_fetch;
};

}  // namespace collect
