// The trade file from outside, for measuring a whole process against a
// peer: "generate FILE" writes a million records (1,250 securities on 800
// trade dates), "read FILE" reads it into the trade table and prints the
// number of records.
#include "bench/trade_data.h"

#include "tables/table_file.h"
#include "tables/trade_file.h"
#include "tables/trade_tables.h"

#include <iostream>
#include <string_view>

int main(int argc, char* argv[])
{
    if (argc != 3 || (std::string_view(argv[1]) != "generate" && std::string_view(argv[1]) != "read")) {
        std::cerr << "usage: trade_file_tool generate|read FILE\n";
        return 2;
    }
    tables::Table trades = tables::makeTradeTable(tables::RegionalSettings{});
    if (std::string_view(argv[1]) == "generate") {
        trades.open();
        bench::fillTradeTable(trades, 1250, 800);
        tables::saveTradeFile(trades, argv[2]);
        return 0;
    }
    tables::openTradeFile(trades, argv[2]);
    std::cout << trades.recordCount() << "\n";
    return 0;
}
