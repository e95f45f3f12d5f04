#pragma once

#include "tables/regional_settings.h"
#include "tables/table.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace watch {

// A security as one day's answer named it; texts in code page 950, the
// market 上市 or 上櫃.
struct SeenSecurity {
    std::string code;
    std::string name;
    std::string market;
};

// What the directory knows of a code.
struct DirectoryEntry {
    std::string name;
    std::string market;
    std::optional<std::chrono::sys_days> lastSeen;
};

// Takes one day's securities into the directory table: a code's name and
// market are the latest day's that named it, so a day collected out of
// order never undoes what a later one said.
void noteDay(tables::Table& directory, std::chrono::sys_days day, const std::vector<SeenSecurity>& seen);

std::optional<DirectoryEntry> entryOf(const tables::Table& directory, std::string_view code);

// The directory file "Securities" of a data folder, kept by every writer
// that collects a day: the window, a range, a job from cron.
class DirectoryFile {
public:
    explicit DirectoryFile(std::filesystem::path folder);

    const std::filesystem::path& path() const { return m_path; }
    // The directory as the file holds it now; no file is an empty one.
    tables::Table read() const;
    // Reads, notes and replaces the file under the folder's save lock, so
    // that what another writer kept meanwhile stays.
    void keepDay(std::chrono::sys_days day, const std::vector<SeenSecurity>& seen) const;

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_path;
};

}  // namespace watch
