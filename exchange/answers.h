#pragma once

#include "quotes/quote_record.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// The two exchanges whose daily quotes RUN collects today: the stock
// exchange (listed securities) and the over-the-counter market.
enum class Market { Twse, Tpex };

// An answer that is not the exchange's quote answer as known, or a cell that
// is no number; what() says what in UTF-8, naming the code, column and text.
class AnswerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The quote table of one day's answer as the exchange wrote it, in UTF-8:
// its title, its column captions, and each row's cells, the up/down markup
// reduced to the text inside its tags.
struct QuoteTable {
    std::string title;
    std::vector<std::string> fields;
    std::vector<std::vector<std::string>> rows;
};

// One day's answer, read whole.
struct DayAnswer {
    bool hasQuotes = false;  // false: the exchange has no quotes for that date
    std::string date;        // the date answered, yyyymmdd
    QuoteTable table;
};

// Throws AnswerError when json is no quote answer of market's, or lacks its
// quote table on a day with quotes.
DayAnswer readDayAnswer(Market market, std::string_view json);

// Turns the rows of a market's quote table into trade records. The columns
// are found by what their captions mean, since the exchanges reorder and
// rename them; throws AnswerError when one the records need is missing.
class RecordConverter {
public:
    RecordConverter(Market market, const QuoteTable& table);

    // The row's security code and name, trimmed.
    std::string_view code(std::size_t row) const;
    std::string_view name(std::size_t row) const;
    // Throws AnswerError naming the code, the column and the text of a cell
    // that is no number.
    quotes::QuoteRecord record(std::size_t row) const;

private:
    // The text of the row's cell in the column of the converted value at column.
    std::string_view cell(std::size_t row, std::size_t column) const;

    const QuoteTable& m_table;
    Market m_market;
    std::vector<std::optional<std::size_t>> m_columns;  // the table column of each converted value, if any
};

}  // namespace exchange
