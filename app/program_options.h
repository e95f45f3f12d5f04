#pragma once

#include "exchange/day_fetch.h"

#include <QUrl>

#include <chrono>
#include <filesystem>
#include <optional>

// The folder of the running executable, wherever it is started from.
std::filesystem::path besideExecutable();

// Where RUN takes its quotes: today's exchanges, or the old daily quote page.
enum class QuoteSource { Today, Legacy };

// What the program takes from outside, with a window or without: where its
// files live, the sites it asks (mirrors and tests point them elsewhere) and
// how far apart its requests to one host go.
struct ProgramOptions {
    std::filesystem::path dataDir = besideExecutable();  // where StockID and Trade live
    QUrl legacySite = QUrl("http://www.twse.com.tw");
    exchange::ExchangeSites sites;
    std::chrono::milliseconds requestInterval{5000};
    std::optional<QuoteSource> source;  // wins over the remembered choice for this run
    std::chrono::milliseconds collectLockWait{600'000};  // --collect: how long to wait for another job on the folder
};
