#pragma once

#include "exchange/chips_answers.h"

#include "tables/regional_settings.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace collect {

// The day's chips kept beside Trade: a file a kind ("Institutional",
// "Margin", "Valuation"), tab-delimited, code page 950, CRLF, a header line
// and one line per security and date (ISO date, code, values), each date
// appended as it is collected.
std::filesystem::path chipsFile(const std::filesystem::path& folder, exchange::ChipsKind kind);
std::string chipsHeader(exchange::ChipsKind kind);
// The lines of the rows of one date.
std::string chipsLines(std::chrono::sys_days date, const std::vector<exchange::ChipsRow>& rows);

// Which answers were already had for which dates, "no data" included, so
// that a rerun asks none of them again: a hidden file beside the chips,
// only ever appended to. Lost or damaged, it only costs asking again.
class ChipsAsked {
public:
    enum class Scope { List, WholeMarket };

    static ChipsAsked read(const std::filesystem::path& folder);
    // The whole market's answer serves the list's codes too.
    bool holds(std::chrono::sys_days date, exchange::ChipsSource source, Scope scope) const;
    void remember(const std::filesystem::path& folder, std::chrono::sys_days date, exchange::ChipsSource source,
                  Scope scope, std::size_t rows);
    // Forgets every answer of the kind, whose file was begun anew.
    void forget(const std::filesystem::path& folder, exchange::ChipsKind kind);

private:
    std::set<std::tuple<std::chrono::sys_days, exchange::ChipsSource, Scope>> m_asked;
};

// One security's chips: per kind, its values by date (the last line of a
// date counting), each value empty where the date has none.
struct CodeChips {
    using Values = std::vector<std::optional<double>>;
    std::map<exchange::ChipsKind, std::map<std::chrono::sys_days, Values>> kinds;
    std::vector<std::string> notices;  // lines of the files that did not read (code page 950)
};
// The three files as tables, each read again only when its entry changed:
// a chart that switches codes asks for them again and again.
class ChipsTables {
public:
    ChipsTables(std::filesystem::path folder, const tables::RegionalSettings& settings);
    ~ChipsTables();
    ChipsTables(ChipsTables&&) noexcept;

    // code: UTF-8.
    CodeChips of(std::string_view code);

private:
    struct Followed;
    // code: code page 950.
    CodeChips chipsOf(const std::string& code) const;

    std::filesystem::path m_folder;
    std::vector<Followed> m_files;  // by kind
    std::optional<std::pair<std::string, CodeChips>> m_last;  // the code asked last and its chips
};

// One reading of the files, for a command that asks once.
CodeChips readCodeChips(const std::filesystem::path& folder, std::string_view code,
                        const tables::RegionalSettings& settings);

}  // namespace collect
