// Any answer body, read as the answer of each of the nine sources, gives
// events and named rows or fails with AnswerError: a source that changes its
// answers must never crash a collect nor make it read past a row.
#include "exchange/event_answers.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    for (const exchange::EventSource source : exchange::eventSources) {
        try {
            exchange::readEventAnswer(source, json);
        } catch (const exchange::AnswerError&) {
        }
    }
    return 0;
}
