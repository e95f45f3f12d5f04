#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// A security as the exchange's ISIN list names it; texts in code page 950.
struct IsinSecurity {
    std::string code;
    std::string name;
    std::string kind;      // the heading above it: 股票, ETF, 特別股, ...
    std::string industry;  // 產業別, empty for most that are no shares
};

// The securities of one ISIN page (strMode=2 listed, 4 over the counter),
// as served: HTML in code page 950, one table whose one-cell rows are the
// headings of the rows below them. Its columns are found by their captions;
// the industry is optional. Warrants, by far the most rows, are left out. A
// page without such a table gives none.
std::vector<IsinSecurity> readIsinPage(std::string_view html);

}  // namespace exchange
