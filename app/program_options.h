#pragma once

#include "exchange/day_fetch.h"

#include <QUrl>

#include <chrono>
#include <filesystem>
#include <optional>

// Where the program keeps its files unless told otherwise: beside the
// executable when a stock list is there already (the build tree, a portable
// copy), else the user's data folder (~/.local/share/Project1), root
// included: an installed program never writes beside itself.
std::filesystem::path defaultDataFolder();

// Removes what runs that were killed left in the folder; makes the user's
// data folder on the first start, with the starting stock list installed
// beside the program (share/project1/StockID). A folder that holds a stock
// list already, or any other folder, stays as it is.
void prepareDataFolder(const std::filesystem::path& folder);

// Where RUN takes its quotes: today's exchanges, or the old daily quote page.
enum class QuoteSource { Today, Legacy };

// What the program takes from outside, with a window or without: where its
// files live, the sites it asks (mirrors and tests point them elsewhere) and
// how far apart its requests to one host go.
struct ProgramOptions {
    std::filesystem::path dataDir = defaultDataFolder();  // where StockID, Trade and Events live
    QUrl legacySite = QUrl("http://www.twse.com.tw");
    exchange::ExchangeSites sites;
    std::chrono::milliseconds requestInterval{5000};
    std::optional<QuoteSource> source;  // wins over the remembered choice for this run
    std::chrono::milliseconds collectLockWait{600'000};  // --collect: how long to wait for another job on the folder
};
