// Any answer body, read as the answer of each of the six chips sources,
// gives rows and named rows or fails with AnswerError: an exchange that
// changes its answers must never crash a collect nor make it read past a row.
#include "exchange/chips_answers.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    for (const exchange::ChipsSource source : exchange::chipsSources) {
        try {
            exchange::readChipsAnswer(source, json);
        } catch (const exchange::AnswerError&) {
        }
    }
    return 0;
}
