#pragma once

#include "bench/trade_data.h"

#include <string>
#include <vector>

namespace bench {

// A daily quote page body as the exchange laid it out: a header row, then per
// security a line "<TR>" and fourteen cell lines, code page 950, CR LF.
std::string makeQuotePage(const std::vector<Security>& securities);

}  // namespace bench
