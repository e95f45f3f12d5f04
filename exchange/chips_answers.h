#pragma once

#include "exchange/answers.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// The day's chips (籌碼) the exchanges publish per date for every security
// at once, some hours after the close: what the institutional investors
// bought and sold, the margin and short balances, and the valuation.
enum class ChipsKind { Institutional, Margin, Valuation };
inline constexpr ChipsKind chipsKinds[] = {ChipsKind::Institutional, ChipsKind::Margin, ChipsKind::Valuation};

// Where they are published: one answer each per exchange and date.
enum class ChipsSource {
    TwseInstitutional,  // rwd/zh/fund/T86, in shares
    TwseMargin,         // rwd/zh/marginTrading/MI_MARGN, in lots
    TwseValuation,      // rwd/zh/afterTrading/BWIBBU_d
    TpexInstitutional,  // insti/dailyTrade, in shares
    TpexMargin,         // margin/balance, in lots
    TpexValuation,      // afterTrading/peQryDate
};
inline constexpr ChipsSource chipsSources[] = {
    ChipsSource::TwseInstitutional, ChipsSource::TwseMargin, ChipsSource::TwseValuation,
    ChipsSource::TpexInstitutional, ChipsSource::TpexMargin, ChipsSource::TpexValuation,
};

Market marketOf(ChipsSource source);
ChipsKind kindOf(ChipsSource source);
// The last part of the answer's address: T86, MI_MARGN, dailyTrade, ...
std::string_view sourceName(ChipsSource source);
// Where the answer is asked on its exchange's site: the path, and what the
// query holds before the date.
struct ChipsAddress {
    std::string_view path;
    std::string_view query;
};
ChipsAddress addressOf(ChipsSource source);

// One of the values a kind keeps for a security and date.
struct ChipsValue {
    std::string_view field;   // its column in the kind's file: ForeignNet
    std::string_view series;  // its column in a series: foreign_net
    int decimals;             // shares and lots are whole, ratios have two
};
// In this order: foreign, trust, dealer and all institutional investors'
// net; margin and short balance; PE ratio, dividend yield, PB ratio.
std::span<const ChipsValue> chipsValues(ChipsKind kind);
// The file beside Trade that keeps the kind: Institutional, Margin, Valuation.
std::string_view chipsFileName(ChipsKind kind);

// One security's chips of one answer (UTF-8): each value the answer's
// number without separators or plus sign, empty where it gives none ("-").
// Foreign investors' net is the sum of its parts where the answer keeps
// foreign dealers apart.
struct ChipsRow {
    std::string code;
    std::string name;
    std::vector<std::string> values;  // as chipsValues of the source's kind
};

struct ChipsAnswer {
    bool hasData = false;  // false: nothing published for that date (yet), or no trading
    std::vector<ChipsRow> rows;
    std::vector<std::string> problems;  // a row that did not read: its place, code and cause (UTF-8)
};

// Reads one source's answer, today's layout or an older one, its columns
// found by their captions. Throws AnswerError when json is no such answer
// (not JSON, a refusal other than "no data", rows under captions of no
// known layout). A row that does not
// read is left out and named; the others are read.
ChipsAnswer readChipsAnswer(ChipsSource source, std::string_view json);

}  // namespace exchange
