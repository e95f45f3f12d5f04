// The exchanges' answers about corporate actions, written after the shapes
// they are known to have, read into events.
#include "exchange/event_answers.h"

#include "tests/support/exchange_fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace exchange;
using namespace std::chrono;

namespace {

// Dates print as year-month-day without padding, and prices go through std::to_string with six
// decimals, so 1030 becomes 1030.000000 and an absent price reads none.
std::string describe(const CorporateEvent& event)
{
    const year_month_day date(event.date);
    const auto price = [](const std::optional<double>& value) { return value ? std::to_string(*value) : "none"; };
    return event.code + " " + event.name + " " + std::string(kindName(event.kind)) + " " +
           std::to_string(static_cast<int>(date.year())) + "-" + std::to_string(static_cast<unsigned>(date.month())) +
           "-" + std::to_string(static_cast<unsigned>(date.day())) + " " + price(event.closeBefore) + " " +
           price(event.reference);
}

// Each endpoint gets one row in the field list it uses. Every form of ROC date has 1911 added to
// its year, so 113 gives 2024. Thousands separators go, so 1,030.00 gives 1030, and the blanks
// padding TPEx names are trimmed. The four-column TPEx par value answer has no name column and
// leaves the name empty. The stock exchange's split answer takes its kind from the row's 分割 or 反分割
// cell, and a reference of -- reads as none.
TEST(EventAnswers, EveryEndpointsAnswerGivesItsEvents)
{
    const struct {
        EventSource source;
        std::string json;
        const char* event;
    } cases[] = {
        {EventSource::TwseExRights,
         twseEventAnswer(eventFields::twt49u,
                    R"(["113年07月18日","2330","台積電","1,030.00","1,026.00","4.000000","息","1,125.00","924.00","1,026.00","1,026.00","2330,20240718","113年第1季","130.00","8.70"])"),
         "2330 台積電 除權息 2024-7-18 1030.000000 1026.000000"},
        {EventSource::TwseReduction,
         twseEventAnswer(eventFields::twtauu,
                    R"(["113/05/13","1234","某公司","12.30","24.60","27.05","22.15","24.60","--","彌補虧損","1234,20240502"])"),
         "1234 某公司 減資 2024-5-13 12.300000 24.600000"},
        {EventSource::TwseParValue,
         twseEventAnswer(eventFields::twtb8u,
                    R"(["110/10/18","5678","某科技","600.00","300.00","330.00","270.00","300.00","5678,20211007,20211018"])"),
         "5678 某科技 面額變更 2021-10-18 600.000000 300.000000"},
        {EventSource::TwseSplit,
         twseEventAnswer(eventFields::twtcau,
                    R"(["114/06/18","0099","某ETF","分割","190.00","47.50","52.25","42.75","47.50"])"),
         "0099 某ETF 分割 2025-6-18 190.000000 47.500000"},
        {EventSource::TwseSplit,
         twseEventAnswer(eventFields::twtcau,
                    R"(["114/06/18","0098","某ETF","反分割","10.00","40.00","44.00","36.00","40.00"])"),
         "0098 某ETF 反分割 2025-6-18 10.000000 40.000000"},
        {EventSource::TpexExRights,
         tpexEventAnswer(eventFields::exDailyQ,
                    R"(["113/03/22","9876","某櫃公司    ","65.70","62.84","0.000000","2.860000","2.860000","除息","69.10","56.60","62.80","62.84","2.86000000","0.00000000","0","0.00","0","0","0","0.00000000"])"),
         "9876 某櫃公司 除權息 2024-3-22 65.700000 62.840000"},
        {EventSource::TpexReduction,
         tpexEventAnswer(eventFields::revivt,
                    R"(["1130205","6543","某櫃減資","20.00","25.00","27.50","22.50","25.00","--","退還股款","<table><tr><td>x</td></tr></table>"])"),
         "6543 某櫃減資 減資 2024-2-5 20.000000 25.000000"},
        {EventSource::TpexParValue, tpexEventAnswer(eventFields::resumed, R"(["1110829","6789","朋億*           ","80.00","8.00","8.80","7.20","8.00",""])"),
         "6789 朋億* 面額變更 2022-8-29 80.000000 8.000000"},
        {EventSource::TpexParValue,
         tpexEventAnswer(R"("恢復買賣日期","證券代號","最後交易日之收盤價格","恢復買賣(開始)參考價")", R"(["1110829","6789","80.00","8.00"])"),
         "6789  面額變更 2022-8-29 80.000000 8.000000"},
        {EventSource::TpexSplit, tpexEventAnswer(eventFields::resumed, R"(["113/09/02","00900","某櫃ETF","40.00","20.00","22.00","18.00","20.00",""])"),
         "00900 某櫃ETF 分割 2024-9-2 40.000000 20.000000"},
        {EventSource::TpexReverseSplit,
         tpexEventAnswer(eventFields::resumed, R"(["113/09/03","00901","某櫃反分割","5.00","--","5.50","4.50","5.00",""])"),
         "00901 某櫃反分割 反分割 2024-9-3 5.000000 none"},
    };
    for (const auto& c : cases) {
        const auto answer = readEventAnswer(c.source, c.json);
        // ASSERT_EQ ends the whole test at the first source with a wrong count, skipping the cases
        // after it.
        ASSERT_EQ(answer.events.size(), 1u) << sourceName(c.source);
        EXPECT_EQ(describe(answer.events.front()), c.event) << sourceName(c.source);
        EXPECT_THAT(answer.problems, testing::IsEmpty()) << sourceName(c.source);
    }
}

TEST(EventAnswers, NoDataIsNoEventsAndAnAnswerOfAnotherShapeIsAnError)
{
    // A stat message without a table, and a table without rows, both read as no events instead of
    // throwing.
    EXPECT_TRUE(readEventAnswer(EventSource::TwseExRights, R"({"stat": "很抱歉，沒有符合條件的資料!"})").events.empty());
    EXPECT_TRUE(readEventAnswer(EventSource::TpexSplit, tpexEventAnswer(eventFields::resumed, "")).events.empty());
    const struct {
        const char* what;
        EventSource source;
        std::string json;
        const char* error;
    } errors[] = {
        {"not JSON", EventSource::TwseExRights, "<html>", "回應不是 JSON 格式的事件資料"},
        {"a column missing", EventSource::TpexParValue, tpexEventAnswer(R"("代號")", R"(["1"])"), "事件表缺少「日期」欄"},
        {"no reference price", EventSource::TwseReduction,
         twseEventAnswer(R"("恢復買賣日期","股票代號","停止買賣前收盤價格","除權參考價")", R"(["113/05/13","1234","12.30","--"])"),
         "事件表缺少「參考價」欄"},
    };
    // Each case must throw with exactly its message: text that is not JSON, a table without a date
    // column, and a reduction answer whose only price caption after the close is 除權參考價, which does
    // not count as its reference price.
    for (const auto& e : errors) {
        try {
            readEventAnswer(e.source, e.json);
            ADD_FAILURE() << e.what << ": no error";
        } catch (const AnswerError& error) {
            EXPECT_STREQ(error.what(), e.error) << e.what;
        }
    }
}

TEST(EventAnswers, ARowThatDoesNotReadIsNamedAndTheOthersAreKept)
{
    // Five rows: a close written in words, February 30, an empty code, a string in place of a row,
    // and one good row. Each bad row is named by its 1-based position, with its code when it has
    // one, and only 00902 becomes an event.
    const std::string rows = R"(["113/09/02","00900","x","四十","20.00","","","",""],)"
                             R"(["113/02/30","00901","x","40","20.00","","","",""],)"
                             R"(["113/09/02","","x","40","20.00","","","",""],)"
                             R"("not a row",)"
                             R"(["113/09/03","00902","ok","40.00","20.00","","","",""])";
    const auto answer = readEventAnswer(EventSource::TpexSplit, tpexEventAnswer(eventFields::resumed, rows));
    ASSERT_EQ(answer.events.size(), 1u);
    EXPECT_EQ(describe(answer.events.front()), "00902 ok 分割 2024-9-3 40.000000 20.000000");
    EXPECT_THAT(answer.problems, testing::ElementsAre("第 1 列（00900）：「最後交易日之收盤價格」不是數字：「四十」",
                                                      "第 2 列（00901）：「恢復買賣日期」不是日期：「113/02/30」",
                                                      "第 3 列：沒有證券代號", "第 4 列：沒有證券代號"));
}

TEST(EventAnswers, RocDatesInEachForm)
{
    // ROC year 113 plus 1911 gives 2024.
    const sys_days day = 2024y / 7 / 18;
    // The three written forms, and a padded one with a one-digit month, all read as the same day.
    for (const char* text : {"113年07月18日", "113/07/18", "1130718", " 113/7/18 "})
        EXPECT_EQ(readRocDate(text), day) << text;
    // Empty text, a year alone, month 13, letters and eight digits give no date.
    for (const char* text : {"", "113", "113/13/01", "abc", "11307181"})
        EXPECT_EQ(readRocDate(text), std::nullopt) << text;
}

}  // namespace
