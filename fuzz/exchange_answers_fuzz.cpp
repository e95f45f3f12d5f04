// Any answer body, however broken, must either convert or fail with
// AnswerError: an exchange that changes its answers must never crash the
// import nor make it read past a row.
#include "exchange/answers.h"

#include <cstdint>
#include <string_view>

namespace {

void convertEveryRow(const exchange::RecordConverter& converter, std::size_t rows)
{
    for (std::size_t row = 0; row < rows; ++row) {
        converter.code(row);
        try {
            converter.record(row);
        } catch (const exchange::AnswerError&) {
            // One broken cell spoils its own row only; the rest still convert.
        }
    }
}

void readAs(exchange::Market market, std::string_view json)
{
    try {
        const exchange::DayAnswer answer = exchange::readDayAnswer(market, json);
        if (!answer.hasQuotes)
            return;
        const exchange::RecordConverter converter(market, answer.table);
        convertEveryRow(converter, answer.table.rows.size());
    } catch (const exchange::AnswerError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    readAs(exchange::Market::Twse, json);
    readAs(exchange::Market::Tpex, json);
    return 0;
}
