// Any file reads: the lines that do not read are named, never thrown, and a
// derived file that does not read at all is set aside. A trade file that
// read whole, written and read again, reads whole with as many records. An
// index of the trade file whose lines are the input reads or is refused.
#include "tables/derived_file.h"
#include "tables/table_file.h"
#include "tables/trade_index.h"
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

void writeInput(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto folder = std::filesystem::temp_directory_path() / ("project1-fuzz-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto input = folder / "input";
    writeInput(input, data, size);

    tables::Table stocks = tables::makeStockList(tables::RegionalSettings{});
    tables::readTableFile(stocks, input);

    writeInput(folder / "Events", data, size);
    tables::Table events = tables::makeEventTable(tables::RegionalSettings{});
    tables::openDerivedFile(events, folder / "Events");

    // The index's first line names the file as it stands, so that the rest is read.
    const auto entry = tables::entryOf(input);
    std::ofstream(folder / ".input.index", std::ios::binary)
        << entry->device << ' ' << entry->inode << ' ' << entry->size << ' ' << entry->modifiedNanoseconds << " 1\n"
        << std::string_view(reinterpret_cast<const char*>(data), size);
    tables::readTradeIndex(input);

    tables::Table trades = plainTradeTable();
    const tables::TableFileReading first = tables::readTableFile(trades, input);
    if (!first.whole() || !trades.isOpen())
        return 0;
    tables::writeTableFile(trades, folder / "Trade");
    tables::Table again = plainTradeTable();
    const tables::TableFileReading second = tables::readTableFile(again, folder / "Trade");
    if (!second.whole() || again.recordCount() != trades.recordCount())
        std::abort();
    return 0;
}
