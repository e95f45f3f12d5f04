#include "tables/trade_file.h"

#include "tables/at_scope_end.h"
#include "tables/table_file.h"
#include "tables/trade_tables.h"

namespace tables {
namespace {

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

std::optional<FileFingerprint> openTradeFile(Table& trades, const std::filesystem::path& file)
{
    trades.close();
    const PlainVolumes plain(trades);
    const AtScopeEnd openAtEnd([&] { trades.open(); });
    // A file that cannot even be looked at is read all the same, so that the
    // reading names what is wrong with it.
    std::error_code unknown;
    if (std::filesystem::exists(file, unknown) || unknown)
        return readTableFile(trades, file);
    return std::nullopt;
}

}  // namespace tables
