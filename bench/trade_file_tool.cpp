// The trade file from outside, for measuring a whole process against a
// peer: "generate FILE" writes a million records (1,250 securities on 800
// trade dates), "read FILE" reads it into the trade table and prints the
// number of records, "write FILE OUT" reads it and saves it as OUT.
#include "bench/trade_data.h"

#include "tables/table_file.h"
#include "tables/trade_file.h"
#include "tables/trade_tables.h"

#include <iostream>
#include <string_view>

int main(int argc, char* argv[])
{
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (!((command == "generate" || command == "read") && argc == 3) && !(command == "write" && argc == 4)) {
        std::cerr << "usage: trade_file_tool generate|read FILE, trade_file_tool write FILE OUT\n";
        return 2;
    }
    tables::Table trades = tables::makeTradeTable(tables::RegionalSettings{});
    if (command == "generate") {
        trades.open();
        bench::fillTradeTable(trades, 1250, 800);
        tables::saveTradeFile(trades, argv[2]);
        return 0;
    }
    tables::openTradeFile(trades, argv[2]);
    if (command == "write")
        tables::saveTradeFile(trades, argv[3]);
    std::cout << trades.recordCount() << "\n";
    return 0;
}
