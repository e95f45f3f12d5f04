#pragma once

#include "app/command_line.h"

#include "tables/regional_settings.h"

// Project1 --list, --list-add CODE..., --list-remove CODE...: the watch list
// "StockID" shown or changed without a window, against the directory of
// securities. What went wrong goes to standard error; the result is the
// process's exit status.
int editWatchList(const ProgramOptions& options, const ListRequest& request, const tables::RegionalSettings& settings);
