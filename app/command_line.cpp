/*
 * Turns the program's arguments into a CommandLine: the options every mode shares plus at most one
 * of a collect range, a series request and a watch-list request. readCommandLine declares every
 * option, parses, then hands the parser to helpers that each check one group and throw
 * CommandLineError naming the offending option, so a command line is either read whole or refused.
 * The list request is read before the collect dates, so a list's codes never reach collectDates's
 * checks on the positional arguments. The --chips check comes last, as it needs both the series
 * and the collect result.
 */
#include "app/command_line.h"

#include "bridge/dates.h"
#include "bridge/text.h"
#include "tables/date_text.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

QUrl siteUrl(const QCommandLineParser& parser, const QString& name)
{
    const QUrl url(parser.value(name), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"http" && url.scheme() != u"https"))
        throw CommandLineError(QStringLiteral("--%1: '%2' is no http or https address of a site")
                                   .arg(name, parser.value(name))
                                   .toStdString());
    return url;
}

std::chrono::sys_days collectDate(const QString& option, const QString& text, const tables::RegionalSettings& settings)
{
    // yyyy-mm-dd is tried first, so it is read the same whatever the regional short date format.
    if (const QDate iso = QDate::fromString(text, Qt::ISODate); iso.isValid())
        return bridge::toDay(iso);
    // Otherwise the settings' short date format, with the current year passed along.
    if (const auto date = tables::parseDate(bridge::coreText(text), settings, tables::currentYear()))
        return std::chrono::sys_days(*date);
    throw CommandLineError(QStringLiteral("--%1: '%2' is no date (yyyy-mm-dd or the short date format)")
                               .arg(option, text)
                               .toStdString());
}

std::chrono::milliseconds seconds(const QCommandLineParser& parser, const QString& name)
{
    bool isNumber = false;
    // Fractions are allowed: 2.5 gives 2500 ms; the cast drops anything below a millisecond.
    const double seconds = parser.value(name).toDouble(&isNumber);
    if (!isNumber || seconds < 0)
        throw CommandLineError(QStringLiteral("--%1: a number of seconds, not '%2'").arg(name, parser.value(name)).toStdString());
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

std::optional<ListRequest> listRequest(const QCommandLineParser& parser)
{
    using Action = ListRequest::Action;
    std::optional<ListRequest> request;
    // Each of the three options is checked in turn; a second one set throws.
    for (const auto& [option, action] : {std::pair("list", Action::Show), std::pair("list-add", Action::Add),
                                         std::pair("list-remove", Action::Remove)}) {
        if (!parser.isSet(option))
            continue;
        if (request)
            throw CommandLineError("--list, --list-add and --list-remove: one at a time");
        // The positional arguments are the codes or names.
        request = ListRequest{action, parser.positionalArguments(), parser.isSet("add-unknown")};
    }
    // --add-unknown alone, or with --list or --list-remove, is refused.
    if (parser.isSet("add-unknown") && (!request || request->action != Action::Add))
        throw CommandLineError("--add-unknown goes with --list-add");
    // --list must have no codes and the other two at least one, so "--list 2330" and a bare
    // "--list-add" both throw.
    if (request && (request->action == Action::Show) != request->codes.isEmpty())
        throw CommandLineError(request->action == Action::Show ? "--list takes no codes"
                                                               : "--list-add and --list-remove take one code or more");
    return request;
}

SeriesRequest seriesRequest(const QCommandLineParser& parser)
{
    // The code is kept as typed.
    SeriesRequest request{parser.value("series"), parser.isSet("adjusted"), parser.isSet("chips")};
    if (parser.isSet("period")) {
        // An unknown period name gives nothing and throws.
        const auto period = chart::periodNamed(parser.value("period").toStdString());
        if (!period)
            throw CommandLineError("--period: 'day', 'week' or 'month', not '" + parser.value("period").toStdString() + "'");
        request.period = *period;
    }
    request.indicators = parser.isSet("indicators");
    return request;
}

std::optional<CollectDates> collectDates(const QCommandLineParser& parser, const tables::RegionalSettings& settings)
{
    // Reached only without a list request, so these are dates.
    const QStringList dates = parser.positionalArguments();
    if (parser.isSet("collect") && parser.isSet("collect-events"))
        throw CommandLineError("--collect and --collect-events: one at a time");
    // Without either collect option, --all or any positional argument is refused.
    if (!parser.isSet("collect") && !parser.isSet("collect-events")) {
        if (parser.isSet("all"))
            throw CommandLineError("--all goes with --collect");
        if (!dates.isEmpty())
            throw CommandLineError("unexpected '" + dates.front().toStdString() + "': dates go with --collect");
        return std::nullopt;
    }
    const QString option = parser.isSet("collect") ? QStringLiteral("collect") : QStringLiteral("collect-events");
    // One date or two; with one, front and back are the same, so FROM equals TO.
    if (dates.isEmpty() || dates.size() > 2)
        throw CommandLineError(QStringLiteral("--%1 takes FROM and, if not the same, TO").arg(option).toStdString());
    CollectDates range{collectDate(option, dates.front(), settings), collectDate(option, dates.back(), settings),
                       option == u"collect-events"};
    // A reversed range is refused; equal dates pass.
    if (range.to < range.from)
        throw CommandLineError(QStringLiteral("--%1: TO comes before FROM").arg(option).toStdString());
    range.wholeMarket = parser.isSet("all");
    range.chips = parser.isSet("chips");
    // --all is refused with --collect-events.
    if (range.wholeMarket && range.eventsOnly)
        throw CommandLineError("--all goes with --collect");
    return range;
}

}  // namespace

CommandLine readCommandLine(const QStringList& arguments, const tables::RegionalSettings& settings)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Collects the Taiwan Stock Exchange's daily closing quotes.");
    parser.addHelpOption();
    parser.addOptions({
        {"source", "Where RUN collects: today (the exchanges' answers) or legacy (the old quote page). "
                   "Wins over the choice remembered in the window.", "today|legacy"},
        {"twse-url", "The stock exchange's site (also the old quote page's). Default https://www.twse.com.tw.", "URL"},
        {"tpex-url", "The over-the-counter market's site. Default https://www.tpex.org.tw.", "URL"},
        {"isin-url", "The site of the lists of every security (ISIN), for 清單's 更新目錄. "
                     "Default https://isin.twse.com.tw.", "URL"},
        {"request-interval", "Seconds between two requests to one site (default 5).", "SECONDS"},
        {"data-dir", "The folder of StockID, Trade and Events. Default: the executable's folder when a StockID "
                     "is there already, else the user's data folder (~/.local/share/Project1), made on the first start "
                     "with the starting stock list.", "DIR"},
        {"lock-wait", "With --collect: seconds to wait for another --collect on the same folder to end "
                      "before giving up with exit status 1 (default 600).", "SECONDS"},
        {"collect", "Collects the dates FROM to TO (default FROM) from today's exchanges without a window, "
                    "passing Sundays and dates already collected and saving Trade after each date (merged "
                    "with what another program saved meanwhile), for a daily job such as cron. Exits 0 when "
                    "everything read, 1 when anything failed (each failure named at the end) or the range "
                    "stopped (also for TERM, INT or HUP), 2 for a command line it cannot follow."},
        {"all", "With --collect: every security of both markets (warrants left out), not only the codes of "
                "StockID, which stays as it is. A date counts as collected when Trade holds more of its records "
                "than StockID has codes."},
    });
    parser.addOptions({
        {"collect-events", "Collects the corporate actions (dividends, splits, capital reductions, par value "
                           "changes) of both exchanges for the dates FROM to TO into Events, each exchange's "
                           "answer once per calendar year, without a window; exit status as for --collect. "
                           "--collect also collects the events its dates need."},
        {"series", "Writes the days of the security CODE in Trade to standard output as CSV "
                   "(date,open,high,low,close,volume), in date order, and ends. Exits 1 for a code Trade "
                   "does not hold.", "CODE"},
        {"adjusted", "With --series: prices adjusted for the corporate actions in Events (dividends, splits, "
                     "capital reductions, par value changes), earlier prices scaled by reference price / close "
                     "before."},
        {"period", "With --series: bars of a day (the default), a week (Monday to Sunday) or a calendar month, "
                   "dated by their last trading day: the first open, highest high, lowest low and last close of "
                   "their days with a close, and all their volume.", "day|week|month"},
        {"indicators", "With --series: the columns k, d, dif, macd, osc, rsi6, rsi12 (KD 9,3,3; MACD 12,26,9; "
                       "RSI 6 and 12), 4 decimals, of the bars shown."},
        {"chips", "With --collect: also the day's chips of each trading date (institutional investors, margin "
                  "and short balances, PE ratio, dividend yield, PB ratio) into Institutional, Margin and "
                  "Valuation, each answer asked once. With --series: the columns foreign_net, trust_net, "
                  "dealer_net, institutional_net, margin_balance, short_balance, pe_ratio, dividend_yield, "
                  "pb_ratio after the prices, empty where the date has none."},
    });
    parser.addOptions({
        {"list", "Prints the watch list StockID: code, name, market, and what the exchanges' answers said "
                 "otherwise (a new name, the other market, not seen for 10 trading days or more)."},
        {"list-add", "Adds the codes, or the securities of exact names, to StockID with their names and markets from the directory of securities "
                     "(Securities, kept by every collection). Exits 1, changing nothing, for a code it does not know."},
        {"list-remove", "Removes the codes from StockID. Exits 1, naming them, for codes that were not in it."},
        {"add-unknown", "With --list-add: adds codes the directory does not know as well, as typed."},
    });
    // Both positional descriptions are only for the help text; the parser returns all positional
    // arguments as one list.
    parser.addPositionalArgument("FROM [TO]",
                                 "With --collect or --collect-events: the dates, as yyyy-mm-dd or in the short date format.");
    parser.addPositionalArgument("CODE...", "With --list-add or --list-remove: security codes (blanks, full-width "
                                            "digits and letter case do not matter); with --list-add also names.");
    // Unknown options and missing values throw with the parser's own message.
    if (!parser.parse(arguments))
        throw CommandLineError(parser.errorText().toStdString());
    // showHelp prints the usage and exits the process.
    if (parser.isSet("help"))
        parser.showHelp();

    // Only options that are set overwrite ProgramOptions' defaults.
    ProgramOptions options;
    if (parser.isSet("source")) {
        const QString source = parser.value("source");
        if (source != u"today" && source != u"legacy")
            throw CommandLineError("--source: 'today' or 'legacy', not '" + source.toStdString() + "'");
        options.source = source == u"today" ? QuoteSource::Today : QuoteSource::Legacy;
    }
    if (parser.isSet("twse-url"))
        options.legacySite = options.sites.twse = siteUrl(parser, "twse-url");
    if (parser.isSet("tpex-url"))
        options.sites.tpex = siteUrl(parser, "tpex-url");
    if (parser.isSet("isin-url"))
        options.sites.isin = siteUrl(parser, "isin-url");
    if (parser.isSet("data-dir"))
        options.dataDir = parser.value("data-dir").toStdString();
    if (parser.isSet("request-interval"))
        options.requestInterval = seconds(parser, "request-interval");
    if (parser.isSet("lock-wait"))
        options.collectLockWait = seconds(parser, "lock-wait");
    std::optional<SeriesRequest> series;
    // Without --series, its modifiers are refused; --chips is left to the last check, as it also
    // goes with --collect.
    if (parser.isSet("series"))
        series = seriesRequest(parser);
    else if (parser.isSet("adjusted") || parser.isSet("period") || parser.isSet("indicators"))
        throw CommandLineError("--adjusted, --period and --indicators go with --series");
    const auto list = listRequest(parser);
    if (list && (series || parser.isSet("collect") || parser.isSet("collect-events")))
        throw CommandLineError("the watch list and --collect or --series: one at a time");
    // With a list request the collect dates are not read, so its codes are not taken for dates.
    const auto collect = list ? std::nullopt : collectDates(parser, settings);
    if (collect && series)
        throw CommandLineError("--collect and --series: one at a time");
    // --chips needs --series or a --collect of quotes; with --collect-events it is refused.
    if (parser.isSet("chips") && !series && !(collect && !collect->eventsOnly))
        throw CommandLineError("--chips goes with --collect or --series");
    return {options, collect, series, list};
}
