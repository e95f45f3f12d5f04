#pragma once

#include "tables/regional_settings.h"
#include "tables/table.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace watch {

// After this many trading days without an answer naming it, a listed code
// may have left both markets.
inline constexpr int absentDaysToWarn = 10;

// How a listed code stands against what the exchanges' answers said of it.
struct Standing {
    std::optional<std::string> newName;    // the answers name it otherwise (code page 950)
    std::optional<std::string> newMarket;  // they list it under the other market
    int daysAbsent = 0;                    // days collected since an answer last named it
    bool unknown = false;                  // the directory does not know it

    bool hasNews() const { return newName || newMarket; }
    bool possiblyDelisted() const { return daysAbsent >= absentDaysToWarn; }
};

// The standing of the stock list's record at row. tradeDays: the days
// collected, in order; a name or market left empty in the list is no news.
Standing standingOf(const tables::Table& stocks, int row, const tables::Table& directory,
                    const std::vector<std::chrono::sys_days>& tradeDays);

// What the answers said otherwise of a listed code, in a few words (code
// page 950); empty when nothing.
std::string newsText(const Standing& standing);

// The stock list "StockID" as the program edits it: every change is made to
// the file as it is at that moment, under the folder's save lock, and the
// file is replaced whole, so that no writer loses another's change. A file
// that does not read whole is never written.
class WatchListFile {
public:
    WatchListFile(std::filesystem::path folder, const tables::RegionalSettings& settings);

    // No file is an empty list. Fails, naming the lines and saying what to
    // do, when the file does not read whole.
    tables::Table read() const;

    enum class Added { Added, AlreadyListed, Unknown };
    // With the directory's name and market; a code the directory does not
    // know is added only when asked to even so.
    Added add(std::string_view code, const tables::Table& directory, bool evenIfUnknown = false) const;
    // False when the code was not listed.
    bool remove(std::string_view code) const;
    // Takes the directory's name and market for a listed code.
    void takeNews(std::string_view code, const tables::Table& directory) const;

private:
    // Reads the file's list, whole or not at all.
    void readInto(tables::Table& stocks) const;
    // Applies change to the file's list and writes it when change says it changed something.
    bool change(const std::function<bool(tables::Table&)>& change) const;

    std::filesystem::path m_folder;
    tables::RegionalSettings m_settings;
};

}  // namespace watch
