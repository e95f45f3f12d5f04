#pragma once

#include "exchange/day_fetch.h"
#include "quotes/import_progress.h"
#include "tables/table.h"
#include "watch/directory.h"

#include <QStringList>

#include <chrono>
#include <optional>
#include <string>

namespace collect {

// What importing one date's answers came to.
struct DayImport {
    int added = 0;
    std::optional<std::string> directoryNotice;  // of the directory file as it was read (code page 950)
    QStringList failures;                         // the rows that did not read, a directory that was not kept
};

// The step every run of today's answers takes with a date's quotes: the
// records appended to trades under dateText (the short date, code page 950),
// with the duplicate check when asked, the table's listeners told once and
// the progress shown; then the directory kept up to date with every
// security the answers named. A directory that cannot be kept does not undo
// the import: it is one of the failures.
DayImport importDay(const exchange::DayQuotes& quotes, std::chrono::sys_days day, const std::string& dateText,
                    bool checkDuplicates, tables::Table& trades, const watch::DirectoryFile& directory,
                    quotes::ImportProgress& progress);

}  // namespace collect
