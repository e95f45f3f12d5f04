#pragma once

#include "exchange/answers.h"
#include "exchange/chips_answers.h"
#include "exchange/request_limiter.h"
#include "quotes/quote_record.h"
#include "tables/table.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QNetworkAccessManager;

namespace exchange {

class SpacedFetch;

// Where today's exchanges are asked: scheme, host and port of each.
struct ExchangeSites {
    QUrl twse = QUrl("https://www.twse.com.tw");
    QUrl tpex = QUrl("https://www.tpex.org.tw");
    QUrl isin = QUrl("https://isin.twse.com.tw");  // the lists of every security
};

QUrl twseAnswerUrl(const QUrl& site, std::chrono::sys_days date);
QUrl tpexAnswerUrl(const QUrl& site, std::chrono::sys_days date);
QUrl chipsAnswerUrl(const ExchangeSites& sites, ChipsSource source, std::chrono::sys_days date);

// A quote table as the user sees it after a RUN: which exchange, the table,
// and which of its rows went into the trade table.
struct ShownTable {
    Market market;
    QuoteTable table;
    std::vector<bool> imported;
};

// What one date's collection came to. Nothing is in records unless every
// answer asked for was read: a date is never kept with one exchange missing,
// so that asking again completes it. A row that did not convert is left out
// and named in problems; the rest of its answer is kept, and the date then
// counts as collected.
struct DayQuotes {
    enum class Outcome { Quotes, NoQuotes, Failed, Blocked };
    Outcome outcome = Outcome::Failed;
    QString message;  // Failed, Blocked: what went wrong; NoQuotes: who said so
    std::vector<quotes::QuoteRecord> records;  // TWSE rows in answer order, then TPEx rows
    std::vector<ShownTable> tables;
    QString answerText;     // the answers as received
    QStringList problems;   // Quotes: a line for each listed row that did not convert
};

// Collects one date's quotes from today's exchanges: TWSE, and TPEx only for
// listed codes that TWSE lacks, or for the whole market. Each request waits its turn at the limiter,
// counting down in the status text. done is called once, on the event loop,
// and must not destroy the fetch; destroying it before then drops the request.
class DayFetch : public QObject {
    Q_OBJECT

public:
    struct Request {
        ExchangeSites sites;
        std::chrono::sys_days date;
        QString dateText;                   // the date as the user writes it, for messages
        // UTF-8; none: the whole market, warrants left out
        std::optional<std::set<std::string>> listedCodes;
    };

    DayFetch(QNetworkAccessManager& network, RequestLimiter& limiter, Request request,
             std::function<void(const QString&)> status, std::function<void(DayQuotes)> done);
    ~DayFetch() override;

private:
    void ask(Market market);
    void take(Market market, const QByteArray& body);
    void keepListedRows(Market market, QuoteTable table);
    void fail(const QString& message, DayQuotes::Outcome outcome = DayQuotes::Outcome::Failed);
    void finish(DayQuotes::Outcome outcome, const QString& message = {});
    QString where(Market market) const;

    QNetworkAccessManager& m_network;
    RequestLimiter& m_limiter;
    Request m_request;
    std::function<void(const QString&)> m_status;
    std::function<void(DayQuotes)> m_done;
    std::unique_ptr<SpacedFetch> m_fetch;
    DayQuotes m_quotes;
    std::set<std::string> m_found;
};

// Whether an answer's row of code is collected: a listed code, or with no
// list (the whole market) every code but a warrant. TWSE's answers have
// none; TPEx's warrants are its six-character codes beginning with 7
// (726631, 7xxxxP), by far most of its rows.
bool isCollected(Market market, const std::string& code, const std::optional<std::set<std::string>>& listedCodes);

// The codes of the stock list, UTF-8: what a fetch collects.
std::set<std::string> listedCodesOf(const tables::Table& stocks);

// The exchanges' names as the messages give them.
QString exchangeName(Market market);

}  // namespace exchange
