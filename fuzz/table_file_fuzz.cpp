// Any file must either read or fail with one of the reader's own errors; a
// table that was read, written and read again keeps its number of records.
#include "tables/errors.h"
#include "tables/table_file.h"
#include "tables/trade_tables.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

tables::Table plainTradeTable()
{
    tables::Table trades = tables::makeTradeTable(tables::RegionalSettings{});
    tables::setVolumeFormats(trades, "");
    return trades;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto folder = std::filesystem::temp_directory_path() / ("project1-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto input = folder / "input";
    std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    tables::Table stocks = tables::makeStockList(tables::RegionalSettings{});
    try {
        tables::readTableFile(stocks, input);
    } catch (const tables::Error&) {
    }

    tables::Table trades = plainTradeTable();
    try {
        tables::readTableFile(trades, input);
    } catch (const tables::Error&) {
        return 0;
    }
    tables::writeTableFile(trades, folder / "Trade");
    tables::Table again = plainTradeTable();
    if (trades.isOpen()) {
        tables::readTableFile(again, folder / "Trade");
        if (again.recordCount() != trades.recordCount())
            std::abort();
    }
    return 0;
}
