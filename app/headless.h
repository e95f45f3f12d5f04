#pragma once

#include "tables/trade_store.h"

#include <optional>
#include <string>
#include <string_view>

// What the runs without a window share.

// Says on standard error what went wrong (code page 950), in the terminal's text.
void tellError(std::string_view cp950);

// Reads the trade file for a run that only reads it: a file that does not
// read whole serves what reads, its lines told.
void openForReading(tables::TradeStore& trades);

// A number with so many decimals, as a script reads it; empty for none.
std::string fixedText(const std::optional<double>& value, int decimals);
