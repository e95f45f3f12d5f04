// Any page, however broken its markup or its code page 950, gives the
// securities it holds and never reads past its end.
#include "exchange/isin_page.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    exchange::readIsinPage(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
