#pragma once

#include "exchange/day_fetch.h"
#include "watch/directory.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace collect {

// Every security one day's answers named, for the directory.
std::vector<watch::SeenSecurity> securitiesOf(const std::vector<exchange::ShownTable>& tables);

// Keeps the directory up to date with a day's answers; fails as its file
// does. Returns what to tell the user of the file as it was read.
std::optional<std::string> keepDirectory(const watch::DirectoryFile& directory, std::chrono::sys_days day, const exchange::DayQuotes& quotes);

}  // namespace collect
