#pragma once

#include "quotes/import_progress.h"

#include "tables/table.h"

#include <string>
#include <string_view>
#include <vector>

namespace quotes {

// What the scan reads from the main window's controls, each time a row needs it.
class ImportOptions {
public:
    // The trade date in the short date format, code page 950.
    virtual std::string tradeDateText() = 0;
    // Whether rows already collected for that date are to be skipped.
    virtual bool checkDuplicates() = 0;

protected:
    ~ImportOptions() = default;
};

// Appends to trades one record per quote row of the page whose code is in
// stocks (and, with the duplicate check, not yet collected for the trade
// date). The trade table's notifications stay paused throughout, so the grid
// shows the new records at once at the end. Throws on a cell that is no
// number and on a row cut short by the end of the page; the records before
// stay, the row being read never reaches the table.
void scanQuotePage(const std::vector<std::string_view>& lines, tables::Table& stocks, tables::Table& trades,
                   ImportOptions& options, ImportProgress& progress);

}  // namespace quotes
