/*
 * Each operation on the trade file runs inside a PlainVolumes scope. The three volume fields are
 * read and written with no display format, and they get "#,##0" back when the call returns or
 * throws.
 */
#include "tables/trade_file.h"

#include "tables/trade_tables.h"

namespace tables {
namespace {

// Members are destroyed after the destructor body runs. So m_pause, built after the formats are
// cleared, ends only once they are restored, and the table notifies with its formats already back.
class PlainVolumes {
public:
    explicit PlainVolumes(Table& trades) : m_trades(trades), m_pause(trades) { setVolumeFormats(m_trades, ""); }
    ~PlainVolumes() { setVolumeFormats(m_trades, "#,##0"); }
    PlainVolumes(const PlainVolumes&) = delete;
    PlainVolumes& operator=(const PlainVolumes&) = delete;

private:
    Table& m_trades;
    const NotificationPause m_pause;
};

}  // namespace

std::optional<FileFingerprint> saveTradeFile(Table& trades, const std::filesystem::path& file)
{
    const PlainVolumes plain(trades);
    return writeTableFile(trades, file);
}

std::string tradeHeaderLine(Table& trades)
{
    const PlainVolumes plain(trades);
    return tableHeaderLine(trades);
}

std::string tradeLines(Table& trades, int first, int end)
{
    const PlainVolumes plain(trades);
    return tableLines(trades, first, end);
}

std::optional<TableFileReading> openTradeFile(Table& trades, const std::filesystem::path& file)
{
    const PlainVolumes plain(trades);
    return openTableFile(trades, file);
}

}  // namespace tables
