/*
 * Builds each kind of run from references the factory holds and from two members it owns: one
 * limiter over m_clock, paced by the options' request interval, and one securities directory for
 * the data folder. The three runs built on the network manager all get that same limiter and
 * directory. The network manager, options, files, settings and the window's tables are held by
 * reference and must outlive the factory.
 */
#include "app/run_factory.h"

#include <QNetworkAccessManager>

RunFactory::RunFactory(QNetworkAccessManager& network, const ProgramOptions& options, tables::DataFiles& files,
                       const tables::RegionalSettings& settings, Window window)
    : m_network(network), m_options(options), m_files(files), m_settings(settings), m_window(window),
      m_directory(files.folder()), m_limiter(options.requestInterval, m_clock)
{
}

std::unique_ptr<collect::TodayRun> RunFactory::todayRun(collect::TodayRun::View view)
{
    return std::make_unique<collect::TodayRun>(
        m_network, m_limiter, m_options.sites,
        collect::TodayRun::Tables{m_window.stocks, m_window.trades, m_files.eventFile(), m_directory}, m_settings,
        m_window.options, m_window.progress, std::move(view));
}

std::unique_ptr<LegacyRun> RunFactory::legacyRun(QWebEnginePage& page, LegacyRun::View view)
{
    return std::make_unique<LegacyRun>(page, m_options.legacySite, m_window.stocks, m_window.trades,
                                                m_window.options, m_window.progress, std::move(view));
}

std::unique_ptr<collect::RangeRun> RunFactory::rangeRun(const collect::RangeRun::Range& range)
{
    return std::make_unique<collect::RangeRun>(
        m_network, m_limiter, m_options.sites,
        collect::RangeRun::Tables{m_files.trades(), m_window.stocks, m_files.eventFile(), m_directory}, m_settings,
        range, m_window.progress);
}

std::unique_ptr<collect::DirectoryRefresh> RunFactory::directoryRefresh()
{
    return std::make_unique<collect::DirectoryRefresh>(m_network, m_limiter, m_options.sites.isin, m_directory);
}
