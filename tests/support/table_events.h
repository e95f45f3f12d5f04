#pragma once

#include "tables/table.h"

#include <algorithm>
#include <string>
#include <vector>

// Records what a table tells its listeners, in order, as "reset",
// "inserted 3", "changed 0", "removed 1".
struct TableEvents : tables::TableListener {
    std::vector<std::string> heard;

    void tableReset() override { heard.push_back("reset"); }
    void recordInserted(int row) override { heard.push_back("inserted " + std::to_string(row)); }
    void recordChanged(int row) override { heard.push_back("changed " + std::to_string(row)); }
    void recordRemoved(int row) override { heard.push_back("removed " + std::to_string(row)); }
};
