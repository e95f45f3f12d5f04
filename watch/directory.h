#pragma once

#include "tables/derived_file.h"
#include "tables/regional_settings.h"
#include "tables/table.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace watch {

// A security as one day's answer or the exchange's ISIN list named it;
// texts in code page 950, the market 上市 or 上櫃.
struct SeenSecurity {
    std::string code;
    std::string name;
    std::string market;
    std::string kind = {};      // the ISIN list's only
    std::string industry = {};  // the ISIN list's only
};

// What the directory knows of a code.
struct DirectoryEntry {
    std::string name;
    std::string market;
    std::optional<std::chrono::sys_days> lastSeen;
    std::string kind;
};

// Takes one day's securities into the directory table: a code's name and
// market are the latest day's that named it, so a day collected out of
// order never undoes what a later one said.
void noteDay(tables::Table& directory, std::chrono::sys_days day, const std::vector<SeenSecurity>& seen);

// Takes the exchange's ISIN lists into the directory: each code's kind and
// industry, and the codes no day answer named yet. A name or market a day
// answer gave stays, being of a trading day.
void noteListing(tables::Table& directory, const std::vector<SeenSecurity>& listed);

std::optional<DirectoryEntry> entryOf(const tables::Table& directory, std::string_view code);

// The directory file "Securities" of a data folder, kept by every writer
// that collects a day: the window, a range, a job from cron.
class DirectoryFile {
public:
    explicit DirectoryFile(const std::filesystem::path& folder);

    const std::filesystem::path& path() const { return m_path; }
    // The directory as the file holds it now; no file is an empty one, and
    // a file that does not read serves what reads (see openDerivedFile).
    tables::DerivedTable read() const;
    // Reads, notes and replaces the file under the folder's save lock, so
    // that what another writer kept meanwhile stays. Returns what to tell
    // the user of the file as it was read.
    std::optional<std::string> keepDay(std::chrono::sys_days day, const std::vector<SeenSecurity>& seen) const;
    std::optional<std::string> keepListing(const std::vector<SeenSecurity>& listed) const;

private:
    std::filesystem::path m_path;
};

}  // namespace watch
