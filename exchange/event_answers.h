#pragma once

#include "exchange/answers.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// What moves a price without trading.
enum class EventKind { ExRights, Reduction, ParValueChange, Split, ReverseSplit };

// Where the exchanges publish such events: one answer each.
enum class EventSource {
    TwseExRights,   // rwd/zh/exRight/TWT49U
    TwseReduction,  // rwd/zh/reducation/TWTAUU
    TwseParValue,   // rwd/zh/change/TWTB8U
    TwseSplit,      // rwd/zh/split/TWTCAU, splits and reverse splits
    TpexExRights,   // bulletin/exDailyQ
    TpexReduction,  // bulletin/revivt
    TpexParValue,   // bulletin/pvChgRslt
    TpexSplit,      // bulletin/etfSplitRslt
    TpexReverseSplit,  // bulletin/etfRvsRslt
};
inline constexpr EventSource eventSources[] = {
    EventSource::TwseExRights, EventSource::TwseReduction, EventSource::TwseParValue,
    EventSource::TwseSplit,    EventSource::TpexExRights,  EventSource::TpexReduction,
    EventSource::TpexParValue, EventSource::TpexSplit,     EventSource::TpexReverseSplit,
};

Market marketOf(EventSource source);
// The name the events file keeps a source by: the last part of its address.
std::string_view sourceName(EventSource source);
// 除權息, 減資, 面額變更, 分割, 反分割 (UTF-8).
std::string_view kindName(EventKind kind);

// One event as the exchange published it: the first trading day after it
// (the ex-date, or the day trading resumed), the close before it and the
// reference price after it. A price the exchange left out ("--") is empty.
struct CorporateEvent {
    std::string code;  // UTF-8, trimmed
    std::string name;
    EventKind kind;
    std::chrono::sys_days date;
    std::optional<double> closeBefore;
    std::optional<double> reference;
};

// The events of one answer, and a line for each row that did not read
// (UTF-8: its place in the answer, its code and what is wrong with it).
struct EventAnswer {
    std::vector<CorporateEvent> events;
    std::vector<std::string> problems;
};

// Reads one source's answer: throws AnswerError when json is no answer of
// that shape (not JSON, a column it needs missing). A row that does not read
// is left out and named, and the others are read. An answer that says it
// has no data gives none.
EventAnswer readEventAnswer(EventSource source, std::string_view json);

// A date as the exchanges write them with Taiwan's (ROC) years:
// "113年07月18日", "113/01/22" or "1130205".
std::optional<std::chrono::sys_days> readRocDate(std::string_view text);

}  // namespace exchange
