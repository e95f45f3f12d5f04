#pragma once

#include "app/program_options.h"

#include "collect/directory_refresh.h"
#include "app/legacy_run.h"
#include "collect/range_run.h"
#include "collect/today_run.h"
#include "exchange/request_limiter.h"
#include "tables/data_files.h"
#include "tables/regional_settings.h"
#include "watch/directory.h"

#include <memory>

class QNetworkAccessManager;
class QWebEnginePage;

// Builds the window's runs: they share its network manager, one request
// spacing per exchange host, the data folder's files and its directory.
class RunFactory {
public:
    // The window's tables and how it hears of an import.
    struct Window {
        tables::Table& stocks;
        tables::Table& trades;
        quotes::ImportOptions& options;
        quotes::ImportProgress& progress;
    };

    RunFactory(QNetworkAccessManager& network, const ProgramOptions& options, tables::DataFiles& files,
               const tables::RegionalSettings& settings, Window window);

    std::unique_ptr<collect::TodayRun> todayRun(collect::TodayRun::View view);
    std::unique_ptr<LegacyRun> legacyRun(QWebEnginePage& page, LegacyRun::View view);
    std::unique_ptr<collect::RangeRun> rangeRun(const collect::RangeRun::Range& range);
    std::unique_ptr<collect::DirectoryRefresh> directoryRefresh();
    // The data folder's directory of securities, the one every run keeps.
    const watch::DirectoryFile& directory() const { return m_directory; }

private:
    QNetworkAccessManager& m_network;
    const ProgramOptions& m_options;
    tables::DataFiles& m_files;
    const tables::RegionalSettings& m_settings;
    Window m_window;
    watch::DirectoryFile m_directory;
    exchange::SteadyClock m_clock;
    exchange::RequestLimiter m_limiter;
};
