#pragma once

#include <QDate>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QWebEnginePage;

namespace browser {

// The daily quote page of a trade date on the exchange's site at base:
// /t11html/A112yyyymmdd.htm.
QUrl quotePageUrl(const QUrl& base, QDate date);

// Asks for the body of the page's current document in the legacy markup
// dialect the quote scan reads: upper-case tags, unquoted simple attribute
// values, and a line break before the start tag of every block and table
// element. The browser answers while events are dispatched. Its answer lands
// in state shared with the request, since a page answers every question
// left open when it is destroyed, long after an abandoned asker is gone.
class BodyMarkupRequest {
public:
    explicit BodyMarkupRequest(QWebEnginePage& page);

    bool answered() const { return m_answer->received; }
    // Once answered; throws tables::Error when the document has no body.
    QString markup() const;

private:
    struct Answer {
        bool received = false;
        QVariant value;
    };
    std::shared_ptr<Answer> m_answer = std::make_shared<Answer>();
};

// The same, waited for by dispatching events, for callers with nothing else
// to watch meanwhile.
QString legacyBodyMarkup(QWebEnginePage& page);

// The markup as code page 950 lines (a character without a code page 950
// form becomes "?"); owns the text its lines point into.
class PageLines {
public:
    explicit PageLines(const QString& markup);
    PageLines(const PageLines&) = delete;
    PageLines& operator=(const PageLines&) = delete;

    const std::vector<std::string_view>& lines() const { return m_lines; }
    // The lines joined again, each followed by CR LF: the source view's text.
    QString sourceText() const;

private:
    std::string m_text;
    std::vector<std::string_view> m_lines;
};

}  // namespace browser
