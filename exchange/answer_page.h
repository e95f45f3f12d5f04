#pragma once

#include "exchange/day_fetch.h"

#include <QString>

#include <vector>

namespace exchange {

// The answers as a page to read: each quote table's title and every row,
// the rows that went into the trade table marked.
QString answerPage(const std::vector<ShownTable>& tables);

}  // namespace exchange
