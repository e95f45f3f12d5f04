#pragma once

#include "app/program_options.h"

#include "chart/period_bars.h"

#include "tables/regional_settings.h"

#include <QStringList>

#include <chrono>
#include <optional>
#include <stdexcept>

// The dates of --collect FROM [TO] or --collect-events FROM [TO]: a range
// run without a window, of quotes (and the events they need) or of events only.
struct CollectDates {
    std::chrono::sys_days from;
    std::chrono::sys_days to;
    bool eventsOnly = false;
    bool wholeMarket = false;  // --all
    bool chips = false;        // --chips
};

// --series CODE [--adjusted] [--chips] [--period=...] [--indicators]: one security's bars as CSV.
struct SeriesRequest {
    QString code;
    bool adjusted = false;
    bool chips = false;
    chart::Period period = chart::Period::Day;
    bool indicators = false;
};

// --list, --list-add CODE|NAME... [--add-unknown], --list-remove CODE...: the watch list "StockID".
struct ListRequest {
    enum class Action { Show, Add, Remove };
    Action action = Action::Show;
    QStringList codes;          // codes or names, as typed
    bool addUnknown = false;    // --add-unknown: codes the directory does not know too
};

struct CommandLine {
    ProgramOptions options;
    std::optional<CollectDates> collect;
    std::optional<SeriesRequest> series;
    std::optional<ListRequest> list;
};

// A command line the program cannot follow; what() is for the terminal.
class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The command line (arguments[0] is the program); dates are read as
// yyyy-mm-dd or in the short date format of settings. --help prints the
// usage and ends the program.
CommandLine readCommandLine(const QStringList& arguments, const tables::RegionalSettings& settings);
