#pragma once

#include "tables/file_fingerprint.h"
#include "tables/table.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>

namespace tables {

// How many records of each trade date the trade file holds, kept beside it
// (".Trade.index") with the entry of the file it was made of: a run learns
// which dates are collected without reading years of records, for as long
// as the file is that one. Any other entry makes it stale, to be made anew
// from a reading of the file.
struct TradeIndex {
    FileFingerprint file;  // the entry; the hash is not kept
    bool ownLayout = false;  // the file's header is the one saves write
    std::map<std::chrono::sys_days, int> records;
};

// The index of the trade file as it stands; nothing when there is none, it
// does not read, or it was made of another state of the file.
std::optional<TradeIndex> readTradeIndex(const std::filesystem::path& tradeFile);
// Replaces the index whole; an index that cannot be written is only lost
// time for the next run, which reads the file instead.
void writeTradeIndex(const std::filesystem::path& tradeFile, const TradeIndex& index);
// The index of trades as the file holds them.
TradeIndex indexOf(const Table& trades, const FileFingerprint& file, bool ownLayout);

}  // namespace tables
