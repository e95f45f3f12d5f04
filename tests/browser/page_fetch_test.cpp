/*
 * Checks the path from a dated quote page to the lines the quote scanner reads. quotePageUrl
 * builds the page address from a site and a date, and PageLines splits markup into code page 950
 * lines that it rejoins with CR LF. The BrowserTest fixture serves Big5 bodies from a local HTTP
 * server and loads them into one web engine page shared by the suite, then reads the page back
 * through legacyBodyMarkup. The last test sends three layouts of the same quote page through that
 * path and on into scanQuotePage. All three must give the same lines and the same trade records.
 */
#include "tests/support/big5.h"
#include "tests/support/local_http_server.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/quiet_window.h"
#include "tests/support/temp_dir.h"

#include "browser/page_fetch.h"
#include "quotes/quote_scan.h"
#include "tables/errors.h"
#include "tables/trade_tables.h"

#include <QEventLoop>
#include <QWebEnginePage>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

using namespace browser;
using namespace quotes;
using namespace Qt::StringLiterals;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// Copies the page's lines into a vector, so that gtest can compare and print whole pages.
std::vector<std::string> linesOf(const PageLines& page)
{
    return {page.lines().begin(), page.lines().end()};
}

// Converts each UTF-8 literal with big5, in order, so that expectations hold the same bytes
// PageLines yields.
std::vector<std::string> big5Lines(std::initializer_list<const char*> utf8)
{
    std::vector<std::string> lines;
    for (const char* line : utf8)
        lines.push_back(big5(line));
    return lines;
}

// A trailing slash on the base never doubles the slash. The date is written as yyyymmdd after the
// fixed prefix, so 2008/1/5 gives 20080105. A port in the base is kept.
TEST(QuotePageUrl, IsTheDatedPageOnTheGivenSite)
{
    const struct {
        const char* base;
        QDate date;
        const char* expected;
    } cases[] = {
        {"http://www.twse.com.tw", {2008, 1, 5}, "http://www.twse.com.tw/t11html/A11220080105.htm"},
        {"http://www.twse.com.tw/", {2008, 2, 29}, "http://www.twse.com.tw/t11html/A11220080229.htm"},
        {"http://127.0.0.1:8080", {2008, 12, 31}, "http://127.0.0.1:8080/t11html/A11220081231.htm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quotePageUrl(QUrl(c.base), c.date).toString(), c.expected) << c.base;
}

TEST(PageLines, SplitsTheCodePage950TextAndJoinsItWithCrLf)
{
    // CR LF, LF and a lone CR each end a line. "\n\r" is two endings and gives an empty line. A
    // last line without an ending still counts, and sourceText adds CR LF to it. A null string
    // gives no lines. A character outside code page 950, such as the emoji, becomes "?". Text
    // stops at an embedded NUL, which drops "c" and "d".
    const struct {
        QString markup;
        std::vector<std::string> lines;
        QString sourceText;
    } cases[] = {
        {u"<TR>\r\n<TD>1</TD>\r\n"_s, {"<TR>", "<TD>1</TD>"}, u"<TR>\r\n<TD>1</TD>\r\n"_s},
        {u"a\r\n\r\nb"_s, {"a", "", "b"}, u"a\r\n\r\nb\r\n"_s},
        {u"a\n\rb\rc"_s, {"a", "", "b", "c"}, u"a\r\n\r\nb\r\nc\r\n"_s},
        {QString(), {}, QString()},
        {u"台積電＋－"_s, big5Lines({"台積電＋－"}), u"台積電＋－\r\n"_s},
        {u"漲😀\n"_s, {big5("漲") + "?"}, u"漲?\r\n"_s},
        {u"a\nb\0c\nd"_s, {"a", "b"}, u"a\r\nb\r\n"_s},
    };
    for (const auto& c : cases) {
        const PageLines page(c.markup);
        EXPECT_EQ(linesOf(page), c.lines) << c.markup.toStdString();
        EXPECT_EQ(page.sourceText(), c.sourceText) << c.markup.toStdString();
    }
}

// One browser page and one web site for all the tests that need them:
// starting the browser is what takes the time.
class BrowserTest : public testing::Test {
protected:
    // Built once for the whole suite and shared by every BrowserTest test.
    static void SetUpTestSuite()
    {
        server = std::make_unique<LocalHttpServer>();
        page = std::make_unique<QWebEnginePage>();
    }

    static void TearDownTestSuite()
    {
        // The page is released before the server, the reverse of the order in which they were
        // created.
        page.reset();
        server.reset();
    }

    // Serves body at path, loads it and returns the body's legacy markup.
    static QString bodyMarkupOf(const QByteArray& body, const char* contentType = "text/html; charset=big5")
    {
        // pagesServed is never reset, so each served body gets a path of its own (/page1.htm,
        // /page2.htm, ...) across the whole suite.
        const QString path = QStringLiteral("/page%1.htm").arg(++pagesServed);
        server->serve(path, body, contentType);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros work only in void functions. If
        // the load fails, whatever the page holds is still read.
        EXPECT_TRUE(load(server->url(path)));
        // Throws tables::Error when the loaded document has no body, as the SVG test shows.
        return legacyBodyMarkup(*page);
    }

    // Runs a local event loop until loadFinished fires and returns its ok flag. The loop is the
    // connection's context object, so the connection ends when the loop goes out of scope and the
    // lambda's references to locals never outlive them.
    static bool load(const QUrl& url)
    {
        bool loaded = false;
        QEventLoop loop;
        QObject::connect(page.get(), &QWebEnginePage::loadFinished, &loop, [&](bool ok) {
            loaded = ok;
            loop.quit();
        });
        page->load(url);
        // load() is called before exec(), and loadFinished arrives later through the event loop,
        // so exec() is there when it comes.
        loop.exec();
        return loaded;
    }

    static inline std::unique_ptr<LocalHttpServer> server;
    static inline std::unique_ptr<QWebEnginePage> page;
    static inline int pagesServed = 0;
};

TEST_F(BrowserTest, WritesTheBodyInTheLegacyDialect)
{
    const struct {
        const char* body;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"<p>a &amp; b &lt;c&gt; d&nbsp;e \"f\"</p>", "<P>a &amp; b &lt;c&gt; d&nbsp;e \"f\"</P>"},
        {"<font face=\"細明體\" color=\"#FF0000\" class='a b' title='say \"hi\" & go' id=x-1.2 width=50% data-x=\"\">"
         "t</font>",
         "<FONT face=\"細明體\" color=#FF0000 class=\"a b\" title=\"say &quot;hi&quot; &amp; go\" id=x-1.2 width=50% "
         "data-x=\"\">t</FONT>"},
        {"<body><!-- 2008/01/04 -->\n<table><tr><td>x</td></tr></table>",
         "<!-- 2008/01/04 -->\r\n<TABLE>\r\n<TBODY>\r\n<TR>\r\n<TD>x</TD></TR></TBODY></TABLE>"},
        {"<h1>T</h1>\n<ul>\n  <li>a</li>\n  <li>b <b>c</b> <i>d</i></li>\n</ul>",
         "<H1>T</H1>\r\n<UL>\r\n<LI>a</LI>\r\n<LI>b <B>c</B><I>d</I></LI></UL>"},
        {"one<br>two<img src=a.gif>\n<hr>\n<center>three</center>",
         "one<BR>two<IMG src=a.gif>\r\n<HR>\r\n<CENTER>three</CENTER>"},
        {"<p>a</p>\n<pre> x <b> </b>\n</pre>", "<P>a</P>\r\n<PRE> x <B> </B>\n</PRE>"},
        {"<body><script>var s = 1 < 2 && \"&amp;\";</script><style>a > b {}</style>",
         "<SCRIPT>var s = 1 < 2 && \"&amp;\";</SCRIPT><STYLE>a > b {}</STYLE>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bodyMarkupOf(big5(c.body).c_str()), QString::fromUtf8(c.expected)) << c.body;
}

TEST_F(BrowserTest, ADocumentWithoutBodyCannotBeRead)
{
    try {
        // An SVG served as image/svg+xml has no document body, so the read must throw. FAIL is
        // reached only if nothing is thrown.
        bodyMarkupOf("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"9\" height=\"9\"/></svg>",
                     "image/svg+xml");
        FAIL() << "a picture has no body";
    } catch (const tables::Error& error) {
        EXPECT_STREQ(error.what(), "The page has no document body to read");
    }
}

QByteArray fixtureFile(const char* name)
{
    // Reads a fixture from the directory named by FIXTURES_DIR and serves its bytes unchanged.
    return QByteArray::fromStdString(readFile(std::filesystem::path(FIXTURES_DIR) / name));
}

// Each collected record as "code name volume sign close", UTF-8.
std::vector<std::string> scannedRecords(const PageLines& page)
{
    // The stock list holds the two codes that the expected records name.
    tables::Table stocks = tables::makeStockList(tables::RegionalSettings{});
    stocks.open();
    for (const char* code : {"2330", "1101"}) {
        stocks.append();
        stocks.setText(tables::StockField::StockId, code);
        stocks.post();
    }
    tables::Table trades = tables::makeTradeTable(tables::RegionalSettings{});
    trades.open();
    QuietWindow window;
    scanQuotePage(page.lines(), stocks, trades, window, window);

    std::vector<std::string> records;
    for (int row = 0; row < trades.recordCount(); ++row) {
        std::string record;
        // Each field is converted back from code page 950 and followed by a space. That gives the
        // trailing space in the expected strings, and two spaces where a field is empty, such as
        // the 1101 row's sign.
        for (int field : {tables::TradeField::StockId, tables::TradeField::StockName, tables::TradeField::StrikeCound,
                          tables::TradeField::PriceFluctuation, tables::TradeField::ClosingPrice})
            record += tables::fromCp950(trades.fieldText(row, field)) + " ";
        records.push_back(record);
    }
    return records;
}

TEST_F(BrowserTest, AnyLayoutOfTheQuotePageGivesTheExchangesLines)
{
    const std::vector<std::string> row2330 = big5Lines({
        "<TR>",
        "<TD align=center><FONT size=2>2330</FONT></TD>",
        "<TD align=left><FONT size=2>台積電</FONT></TD>",
        "<TD align=right><FONT size=2>45,219,360</FONT></TD>",
        "<TD align=right><FONT size=2>11,020</FONT></TD>",
        "<TD align=right><FONT size=2>2,903,445,873</FONT></TD>",
        "<TD align=right><FONT size=2>64.50</FONT></TD>",
        "<TD align=right><FONT size=2>64.60</FONT></TD>",
        "<TD align=right><FONT size=2>63.70</FONT></TD>",
        "<TD align=right><FONT size=2>64.20</FONT></TD>",
        "<TD align=center><FONT size=2 color=red>＋</FONT></TD>",
        "<TD align=right><FONT size=2>0.40</FONT></TD>",
        "<TD align=right><FONT size=2>64.10</FONT></TD>",
        "<TD align=right><FONT size=2>64.20</FONT></TD>",
        "<TD align=right><FONT size=2>15.83</FONT></TD></TR>",
    });
    std::vector<std::string> firstLayout;
    // The fixtures hold the same quote page laid out per element, on one line and in lower case.
    for (const char* fixture : {"quote_page_per_element.htm", "quote_page_one_line.htm", "quote_page_lower_case.htm"}) {
        SCOPED_TRACE(fixture);
        const PageLines page(bodyMarkupOf(fixtureFile(fixture)));
        const std::vector<std::string> lines = linesOf(page);
        // A failing ASSERT ends the whole test, not just this fixture's turn of the loop.
        ASSERT_EQ(lines.size(), 63u);
        EXPECT_THAT(std::vector(lines.begin(), lines.begin() + 4),
                    ElementsAreArray(big5Lines({"<CENTER><FONT size=3>97年01月04日 每日收盤行情</FONT></CENTER>",
                                                "<TABLE border=1 width=100%>", "<TBODY>", "<TR>"})));
        EXPECT_THAT(std::vector(lines.begin() + 18, lines.begin() + 33), ElementsAreArray(row2330));
        EXPECT_TRUE(lines.back().ends_with("</TD></TR></TBODY></TABLE>")) << lines.back();
        // The full-width plus in the sign cell is read as ▲.
        EXPECT_THAT(scannedRecords(page), ElementsAre("2330 台積電 45,219,360 ▲ 64.20 ", "1101 台泥 12,034,882  55.90 "));
        // The first fixture's lines become the reference that each later layout must equal
        // exactly.
        if (firstLayout.empty())
            firstLayout = lines;
        EXPECT_EQ(lines, firstLayout);
    }
}

}  // namespace
