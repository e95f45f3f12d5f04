#include "app/window_options.h"

#include <QCommandLineParser>
#include <QCoreApplication>

std::filesystem::path besideExecutable()
{
    return QCoreApplication::applicationDirPath().toStdString();
}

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

}  // namespace

WindowOptions windowOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Collects the Taiwan Stock Exchange's daily closing quotes.");
    parser.addHelpOption();
    parser.addOptions({
        {"source", "Where RUN collects: today (the exchanges' answers) or legacy (the old quote page). "
                   "Wins over the choice remembered in the window.", "today|legacy"},
        {"twse-url", "The stock exchange's site (also the old quote page's). Default https://www.twse.com.tw.", "URL"},
        {"tpex-url", "The over-the-counter market's site. Default https://www.tpex.org.tw.", "URL"},
        {"request-interval", "Seconds between two requests to one site (default 5).", "SECONDS"},
        {"data-dir", "The folder of StockID and Trade (default: the executable's).", "DIR"},
    });
    if (!parser.parse(arguments))
        throw CommandLineError(parser.errorText().toStdString());
    if (parser.isSet("help"))
        parser.showHelp();

    WindowOptions options;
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
    if (parser.isSet("data-dir"))
        options.dataDir = parser.value("data-dir").toStdString();
    if (parser.isSet("request-interval")) {
        bool isNumber = false;
        const double seconds = parser.value("request-interval").toDouble(&isNumber);
        if (!isNumber || seconds < 0)
            throw CommandLineError("--request-interval: a number of seconds, not '" +
                                   parser.value("request-interval").toStdString() + "'");
        options.requestInterval = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    }
    return options;
}
