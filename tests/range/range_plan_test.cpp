/*
 * Plays RangePlan through 2023 date ranges against a scripted source and checks the steps it asks
 * for and the log it keeps. run loops on next(): a Fetch step is answered by calling fetched with
 * that date's next scripted DayResult, Wait steps are only recorded, and Finished or Stopped ends
 * the play. The plan's log is then rendered as "m/d text". The cases cover Sundays, dates already
 * collected, retries, a block, cancelling, resuming and the estimate of time left.
 */
#include "range/range_plan.h"

#include "tables/cp950.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace range;
using namespace std::chrono;
using testing::ElementsAre;

namespace {

Day day(int month, int dayOfMonth)
{
    return sys_days(2023y / month / dayOfMonth);
}

std::string text(Day date)
{
    const year_month_day ymd(date);
    return std::to_string(static_cast<unsigned>(ymd.month())) + "/" + std::to_string(static_cast<unsigned>(ymd.day()));
}

const DayResult imported{DayResult::Kind::Imported, tables::toCp950("上市 1,182 筆，加入 38 筆")};
const DayResult noTrading{DayResult::Kind::NoTrading, {}};
const DayResult failed{DayResult::Kind::Failed, tables::toCp950("無法連線")};
const DayResult blocked{DayResult::Kind::Blocked, tables::toCp950("拒絕要求")};

// Runs a plan against a fake source that answers each date from a script
// (one result per request, the last repeating; a date without a script imports), and tells every step.
struct Played {
    std::vector<std::string> steps;
    std::vector<std::string> log;
};

Played run(RangePlan& plan, std::map<Day, std::vector<DayResult>> answers, std::function<void(Day)> onFetch = {})
{
    Played result;
    std::map<Day, std::size_t> asked;
    // The guard ends the play after 100 steps, so a plan that never finishes cannot hang the test.
    for (int guard = 0; guard < 100; ++guard) {
        const RangePlan::Step step = plan.next();
        if (step.kind == RangePlan::Step::Kind::Finished) {
            result.steps.push_back("finished");
            break;
        }
        if (step.kind == RangePlan::Step::Kind::Stopped) {
            result.steps.push_back("stopped: " + tables::fromCp950(step.message));
            break;
        }
        if (step.kind == RangePlan::Step::Kind::Wait) {
            result.steps.push_back("wait " + std::to_string(step.wait.count()));
            continue;
        }
        result.steps.push_back("fetch " + text(step.date));
        if (onFetch)
            onFetch(step.date);
        const auto& script = answers[step.date];
        // A script of {failed, failed, imported} gives indexes 0, 1, 2, then 2 again. An empty
        // script, as operator[] inserts for an unscripted date, is answered with imported, and the
        // index is never used.
        const std::size_t index = std::min(asked[step.date]++, script.size() - 1);
        plan.fetched(script.empty() ? imported : script[index]);
    }
    for (const LogLine& line : plan.log())
        result.log.push_back(text(line.date) + " " + tables::fromCp950(line.text));
    return result;
}

TEST(RangePlan, AsksForEveryDayButSundayOnceAndLogsEveryDate)
{
    // Friday 27 January to Tuesday 31 January 2023; Saturday and Monday without trading.
    RangePlan plan(day(1, 27), day(1, 31), true, [](Day) { return false; });
    // The five dates from 1/27 to 1/31, less Sunday 1/29, leave four to ask.
    EXPECT_EQ(plan.daysLeftToAsk(), 4);
    const Played result = run(plan, {{day(1, 27), {imported}}, {day(1, 28), {noTrading}}, {day(1, 30), {noTrading}},
                                     {day(1, 31), {imported}}});
    EXPECT_THAT(result.steps, ElementsAre("fetch 1/27", "fetch 1/28", "fetch 1/30", "fetch 1/31", "finished"));
    // Sunday is logged without a request, and a no-trading answer is logged with a text of its own
    // rather than the result's empty one.
    EXPECT_THAT(result.log, ElementsAre("1/27 上市 1,182 筆，加入 38 筆", "1/28 無交易資料", "1/29 週日，不交易",
                                        "1/30 無交易資料", "1/31 上市 1,182 筆，加入 38 筆"));
    EXPECT_EQ(plan.datesDone(), plan.dateCount());
}

TEST(RangePlan, DatesAlreadyCollectedArePassedOnlyWhenAsked)
{
    const auto collected = [](Day date) { return date == day(1, 30); };
    RangePlan skipping(day(1, 30), day(1, 31), true, collected);
    EXPECT_THAT(run(skipping, {}).steps, ElementsAre("fetch 1/31", "finished"));
    EXPECT_EQ(tables::fromCp950(skipping.log().front().text), "略過 (已有)");
    RangePlan fetchingAll(day(1, 30), day(1, 31), false, collected);
    EXPECT_THAT(run(fetchingAll, {}).steps, ElementsAre("fetch 1/30", "fetch 1/31", "finished"));
}

TEST(RangePlan, AFailedRequestIsTriedTwiceMoreThenThatDateIsGivenUpAndNamed)
{
    RangePlan recovering(day(1, 30), day(1, 31), true, [](Day) { return false; });
    // The wait before each retry grows, 10 and then 30 as step.wait counts it. The third request
    // succeeds and the plan moves on to 1/31.
    EXPECT_THAT(run(recovering, {{day(1, 30), {failed, failed, imported}}}).steps,
                ElementsAre("fetch 1/30", "wait 10", "fetch 1/30", "wait 30", "fetch 1/30", "fetch 1/31", "finished"));

    RangePlan failing(day(1, 27), day(1, 31), true, [](Day) { return false; });
    // The import succeeds but carries a row error as its third member; that error is expected
    // among the failures.
    const DayResult partly{DayResult::Kind::Imported, tables::toCp950("上市 1 筆"), {tables::toCp950("第 3 列：不是數字")}};
    const Played result = run(failing, {{day(1, 30), {failed}}, {day(1, 31), {partly}}});
    // 1/30 fails on all three requests, is given up and logged with its message, and the plan goes
    // on to 1/31.
    EXPECT_THAT(result.steps, ElementsAre("fetch 1/27", "fetch 1/28", "fetch 1/30", "wait 10", "fetch 1/30", "wait 30",
                                          "fetch 1/30", "fetch 1/31", "finished"));
    EXPECT_THAT(result.log, testing::Contains("1/30 無法連線"));
    std::vector<std::string> failures;
    for (const LogLine& line : failing.failures())
        failures.push_back(text(line.date) + " " + tables::fromCp950(line.text));
    EXPECT_THAT(failures, ElementsAre("1/30 無法連線", "1/31 第 3 列：不是數字"));
}

TEST(RangePlan, TheTimeLeftGoesAtThePaceSoFar)
{
    // Before any request, the estimate is the days left times the interval: 100 × 5 s = 500 s.
    // After 10 requests in 80 s it is 8 s a day: 100 × 8 s = 800 s.
    EXPECT_EQ(timeLeft(100, 0, 0s, 5000ms), 500s) << "the interval before the first request";
    EXPECT_EQ(timeLeft(100, 10, 80s, 5000ms), 800s) << "8 s a request so far, waits and retries among them";
    EXPECT_EQ(timeLeft(0, 10, 80s, 5000ms), 0s);
}

TEST(RangePlan, TheExchangesBlockStopsAtOnce)
{
    RangePlan plan(day(1, 30), day(1, 31), true, [](Day) { return false; });
    // A blocked answer stops the plan with its message, with no wait and no retry.
    EXPECT_THAT(run(plan, {{day(1, 30), {blocked}}}).steps, ElementsAre("fetch 1/30", "stopped: 拒絕要求"));
}

TEST(RangePlan, CancelLetsTheRequestInFlightFinishThenStops)
{
    RangePlan plan(day(1, 30), day(2, 3), true, [](Day) { return false; });
    // Cancel is called while 1/31 is in flight. That answer is still taken and logged, and the
    // next step is Stopped with the cancel text.
    const Played result = run(plan, {}, [&](Day date) {
        if (date == day(1, 31))
            plan.cancel(tables::toCp950("已取消"));
    });
    EXPECT_THAT(result.steps, ElementsAre("fetch 1/30", "fetch 1/31", "stopped: 已取消"));
    EXPECT_EQ(result.log.size(), 2u) << "the date in flight is reported whole";
}

TEST(RangePlan, AfterAKillTheSameRangeGoesOnWhereTheSavedFileEnds)
{
    std::set<Day> saved;
    RangePlan first(day(1, 30), day(2, 2), true, [&](Day date) { return saved.contains(date); });
    // 1/30 and 1/31 end up saved, and 2/1 is cancelled before it is saved. The resumed plan, which
    // skips collected dates, therefore starts at 2/1.
    run(first, {}, [&](Day date) {
        if (date == day(2, 1))
            first.cancel(tables::toCp950("已取消"));  // as good as a kill after 1/31 was saved
        else
            saved.insert(date);
    });
    RangePlan resumed(day(1, 30), day(2, 2), true, [&](Day date) { return saved.contains(date); });
    EXPECT_THAT(run(resumed, {}).steps, ElementsAre("fetch 2/1", "fetch 2/2", "finished"));
}

}  // namespace
