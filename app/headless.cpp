/*
 * Helpers for the runs without a window: printing error text, opening the trade file, and
 * formatting fixed decimals.
 */
#include "app/headless.h"

#include "tables/cp950.h"
#include "tables/errors.h"

#include <cstdio>
#include <iostream>

void tellError(std::string_view cp950)
{
    std::cerr << tables::fromCp950(cp950) << std::endl;
}

void openForReading(tables::TradeStore& trades)
{
    try {
        trades.open();
    } catch (const tables::Error& error) {
        tellError(error.what());
    }
}

std::string fixedText(const std::optional<double>& value, int decimals)
{
    if (!value)
        return {};
    char buffer[64];
    // For example, 12.3456 with 2 decimals gives "12.35".
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, *value);
    return buffer;
}
