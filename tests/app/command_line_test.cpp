#include "app/command_line.h"

#include <gtest/gtest.h>

using std::chrono::sys_days;
using namespace std::chrono_literals;

namespace {

CommandLine read(QStringList arguments)
{
    return readCommandLine(QStringList{"Project1"} + arguments, tables::RegionalSettings{});
}

TEST(CommandLine, NamesTheSitesTheSourceAndTheSpacing)
{
    const CommandLine none = read({});
    EXPECT_EQ(none.options.legacySite, QUrl("http://www.twse.com.tw"));
    EXPECT_EQ(none.options.sites.twse, QUrl("https://www.twse.com.tw"));
    EXPECT_EQ(none.options.sites.tpex, QUrl("https://www.tpex.org.tw"));
    EXPECT_EQ(none.options.requestInterval, std::chrono::seconds(5));
    EXPECT_FALSE(none.options.source);
    EXPECT_FALSE(none.collect);

    const CommandLine given = read({"--source=legacy", "--twse-url=http://127.0.0.1:8080", "--tpex-url=https://mirror.example",
                                    "--request-interval=2.5", "--data-dir=/srv/quotes", "--lock-wait=60"});
    EXPECT_EQ(given.options.source, QuoteSource::Legacy);
    EXPECT_EQ(given.options.legacySite, QUrl("http://127.0.0.1:8080")) << "the old page follows the stock exchange";
    EXPECT_EQ(given.options.sites.twse, QUrl("http://127.0.0.1:8080"));
    EXPECT_EQ(given.options.sites.tpex, QUrl("https://mirror.example"));
    EXPECT_EQ(given.options.requestInterval, std::chrono::milliseconds(2500));
    EXPECT_EQ(given.options.dataDir, "/srv/quotes");
    EXPECT_EQ(given.options.collectLockWait, std::chrono::seconds(60));
}

TEST(CommandLine, CollectTakesDatesInEitherForm)
{
    const CommandLine events = read({"--collect-events", "2023-01-01", "2023/12/31"});
    ASSERT_TRUE(events.collect);
    EXPECT_TRUE(events.collect->eventsOnly);
    EXPECT_EQ(events.collect->to, sys_days(2023y / 12 / 31));
    const CommandLine series = read({"--series", "0050", "--adjusted"});
    ASSERT_TRUE(series.series);
    EXPECT_EQ(series.series->code, "0050");
    EXPECT_TRUE(series.series->adjusted);

    const CommandLine one = read({"--collect", "2023-01-30"});
    ASSERT_TRUE(one.collect);
    EXPECT_EQ(one.collect->from, sys_days(2023y / 1 / 30));
    EXPECT_EQ(one.collect->to, sys_days(2023y / 1 / 30));
    EXPECT_FALSE(one.collect->wholeMarket);
    EXPECT_TRUE(read({"--collect", "2023-01-30", "--all"}).collect->wholeMarket);
    const CommandLine two = read({"--collect", "2023/1/2", "2023-01-31"});
    EXPECT_EQ(two.collect->from, sys_days(2023y / 1 / 2));
    EXPECT_EQ(two.collect->to, sys_days(2023y / 1 / 31));
}

TEST(CommandLine, RefusesWhatItCannotFollow)
{
    for (const QStringList& arguments :
         {QStringList{"--source=web"}, QStringList{"--twse-url=ftp://x"}, QStringList{"--request-interval=-1"},
          QStringList{"--request-interval=soon"}, QStringList{"--lock-wait=-5"}, QStringList{"--no-such-option"}, QStringList{"2023-01-30"},
          QStringList{"--collect"}, QStringList{"--collect", "2023-02-30"}, QStringList{"--collect-events"},
          QStringList{"--collect", "--collect-events", "2023-01-30"}, QStringList{"--series"}, QStringList{"--adjusted"},
          QStringList{"--series", "0050", "--collect", "2023-01-30"}, QStringList{"--all"},
          QStringList{"--collect-events", "2023-01-30", "--all"}}) {
        EXPECT_THROW(read(arguments), CommandLineError) << arguments.join(' ').toStdString();
    }
}

}  // namespace
