// The page fetch of one day's quote page (1,250 quote rows, 863 KB) from a
// local web site: loading it, writing its body in the legacy dialect, cutting
// that into page lines and scanning them.
// Run: QTWEBENGINE_DISABLE_SANDBOX=1 xvfb-run -a build/bench/page_fetch_bench
#include "tests/support/local_http_server.h"
#include "tests/support/quiet_window.h"
#include "bench/quote_page.h"
#include "bench/trade_data.h"

#include "browser/page_fetch.h"
#include "quotes/quote_scan.h"
#include "tables/trade_tables.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QWebEnginePage>

#include <benchmark/benchmark.h>

namespace {

constexpr int securities = 1250;

// The quote page served on 127.0.0.1 and loaded once, so that the browser's
// start is not counted.
class QuoteSite {
public:
    QuoteSite()
        : m_page("<HTML><BODY>" + bench::makeQuotePage(bench::makeSecurities(securities)) + "</BODY></HTML>"),
          m_stocks(bench::stockListOf(bench::makeSecurities(securities)))
    {
        m_server.serve(path(), QByteArray::fromStdString(m_page));
        load();
    }

    void load()
    {
        QEventLoop loop;
        QObject::connect(&m_browser, &QWebEnginePage::loadFinished, &loop, &QEventLoop::quit);
        m_browser.load(m_server.url(path()));
        loop.exec();
    }

    QWebEnginePage& browser() { return m_browser; }
    tables::Table& stocks() { return m_stocks; }
    double pageKilobytes() const { return static_cast<double>(m_page.size()) / 1024; }

private:
    static QString path() { return QStringLiteral("/t11html/A11220261211.htm"); }

    std::string m_page;
    LocalHttpServer m_server;
    QWebEnginePage m_browser;
    tables::Table m_stocks;
};

void loadPage(benchmark::State& state, QuoteSite& site)
{
    for (auto _ : state)
        site.load();
    state.counters["page_KB"] = site.pageKilobytes();
}

// Once per freshly loaded page, as the RUN command does: the script starts
// cold in each new document.
void writeBodyMarkup(benchmark::State& state, QuoteSite& site)
{
    QString markup;
    for (auto _ : state) {
        state.PauseTiming();
        site.load();
        state.ResumeTiming();
        markup = browser::legacyBodyMarkup(site.browser());
    }
    state.counters["markup_KB"] = static_cast<double>(markup.size()) / 1024;
}

void cutIntoPageLines(benchmark::State& state, QuoteSite& site)
{
    const QString markup = browser::legacyBodyMarkup(site.browser());
    for (auto _ : state) {
        const browser::PageLines lines(markup);
        state.counters["lines"] = static_cast<double>(lines.lines().size());
    }
}

void scanPageLines(benchmark::State& state, QuoteSite& site)
{
    const browser::PageLines lines(browser::legacyBodyMarkup(site.browser()));
    QuietWindow window;
    for (auto _ : state) {
        state.PauseTiming();
        tables::Table trades = tables::makeTradeTable(tables::RegionalSettings{});
        trades.open();
        state.ResumeTiming();
        quotes::scanQuotePage(lines.lines(), site.stocks(), trades, window, window);
        state.counters["records"] = trades.recordCount();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    QuoteSite site;
    const auto add = [&site](const char* name, void (*function)(benchmark::State&, QuoteSite&)) {
        benchmark::RegisterBenchmark(name, function, std::ref(site))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    };
    add("loadPage", loadPage);
    add("writeBodyMarkup", writeBodyMarkup);
    add("cutIntoPageLines", cutIntoPageLines);
    add("scanPageLines", scanPageLines);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
