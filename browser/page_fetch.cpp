/*
 * Builds the address of a trade date's quote page, asks a web page for its current body in the
 * legacy markup the script below writes, and turns that markup into code page 950 lines. The
 * script's answer arrives later through runJavaScript. BodyMarkupRequest keeps it in a shared
 * Answer that the callback fills, and legacyBodyMarkup dispatches events until that answer is
 * marked received before reading it. PageLines converts the markup once, keeps the bytes, and
 * splits them into views that sourceText joins back with CR LF.
 */
#include "browser/page_fetch.h"

#include "tables/cp950.h"
#include "tables/errors.h"
#include "tables/lines.h"

#include <QCoreApplication>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace browser {
namespace {

// Writes the body's children the way the old browser control did, since the
// quote scan finds rows and cells by that line layout. The parts are joined
// once at the end: growing one string piece by piece is far slower on a big
// quote page.
const QString legacyMarkupScript = QStringLiteral(R"js(
(function () {
    const body = document.body;
    if (!body)
        return null;

    const lineBreakBefore = new Set([
        'TABLE', 'CAPTION', 'THEAD', 'TBODY', 'TFOOT', 'TR', 'TD', 'TH', 'P', 'DIV', 'CENTER',
        'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'UL', 'OL', 'LI', 'DL', 'DT', 'DD', 'FORM',
        'BLOCKQUOTE', 'PRE', 'HR', 'ADDRESS']);
    const noEndTag = new Set([
        'BR', 'IMG', 'INPUT', 'HR', 'META', 'LINK', 'AREA', 'BASE', 'COL', 'EMBED', 'PARAM',
        'SOURCE', 'TRACK', 'WBR']);
    const rawText = new Set(['SCRIPT', 'STYLE']);
    const textEntities = {'&': '&amp;', '<': '&lt;', '>': '&gt;', '\u00a0': '&nbsp;'};
    const quotedEntities = {'&': '&amp;', '"': '&quot;'};
    const singleToken = /^[A-Za-z0-9\-._:#%]+$/;
    const special = /[&<>\u00a0]/;
    const blank = /^[ \t\n\f\r]*$/;
    const parts = [];

    function escaped(text) {
        return special.test(text) ? text.replace(/[&<>\u00a0]/g, c => textEntities[c]) : text;
    }

    function attribute(name, value) {
        if (singleToken.test(value))
            return ' ' + name + '=' + value;
        return ' ' + name + '="' + value.replace(/[&"]/g, c => quotedEntities[c]) + '"';
    }

    // Whole tags are pushed, not their pieces: three times fewer parts.
    function element(node, inPre) {
        const tag = node.tagName.toUpperCase();
        let start = lineBreakBefore.has(tag) && parts.length > 0 ? '\r\n<' + tag : '<' + tag;
        for (const name of node.getAttributeNames())
            start += attribute(name, node.getAttribute(name));
        parts.push(start + '>');
        if (noEndTag.has(tag))
            return;
        if (rawText.has(tag))
            parts.push(node.textContent);
        else
            children(node, inPre || tag === 'PRE');
        parts.push('</' + tag + '>');
    }

    // Blank text between tags is only the source's layout, except in PRE.
    function children(parent, inPre) {
        for (let node = parent.firstChild; node; node = node.nextSibling) {
            const type = node.nodeType;
            if (type === Node.ELEMENT_NODE) {
                element(node, inPre);
            } else if (type === Node.TEXT_NODE) {
                const text = node.data;
                if (inPre || !blank.test(text))
                    parts.push(escaped(text));
            } else if (type === Node.COMMENT_NODE) {
                parts.push('<!--', node.data, '-->');
            }
        }
    }

    children(body, false);
    return parts.join('');
})()
)js");

}  // namespace

QUrl quotePageUrl(const QUrl& base, QDate date)
{
    QUrl url = base;
    // setPath replaces the whole path of base, so the scheme, host and any query of base carry
    // over. The date is written as eight digits: year, month, day.
    url.setPath(QStringLiteral("/t11html/A112") + date.toString(u"yyyyMMdd") + QStringLiteral(".htm"));
    return url;
}

BodyMarkupRequest::BodyMarkupRequest(QWebEnginePage& page)
{
    // The callback captures a copy of the shared pointer, so the Answer it writes outlives this
    // request if the request is gone before the page answers. The script's null for a missing body
    // still marks the answer received.
    page.runJavaScript(legacyMarkupScript, QWebEngineScript::MainWorld,
                       [answer = m_answer](const QVariant& result) {
                           answer->value = result;
                           answer->received = true;
                       });
}

QString BodyMarkupRequest::markup() const
{
    // Any result that is not a string ends here in the error. That covers the script's null for a
    // missing body and the empty QVariant of a question not yet answered.
    if (m_answer->value.typeId() != QMetaType::QString)
        throw tables::noDocumentBodyError();
    return m_answer->value.toString();
}

QString legacyBodyMarkup(QWebEnginePage& page)
{
    const BodyMarkupRequest request(page);
    // WaitForMoreEvents sleeps until an event arrives instead of spinning. Other pending events of
    // the application are dispatched too while this waits.
    while (!request.answered())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return request.markup();
}

// m_text is declared before m_lines, so it is converted first and the views splitLines returns
// point into the stored string. A copy would leave those views pointing into the old string, which
// is why copying is deleted.
PageLines::PageLines(const QString& markup)
    : m_text(tables::toCp950(markup.toStdString())), m_lines(tables::splitLines(m_text))
{
}

QString PageLines::sourceText() const
{
    std::string text;
    text.reserve(m_text.size() + m_lines.size());
    for (std::string_view line : m_lines)
        text.append(line).append("\r\n");
    return QString::fromStdString(tables::fromCp950(text));
}

}  // namespace browser
