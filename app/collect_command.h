#pragma once

#include "app/command_line.h"

#include "tables/regional_settings.h"

// Project1 --collect FROM [TO]: the range without a window, for a job run
// after the close, then the corporate actions its dates need; with
// --collect-events FROM [TO], the corporate actions alone. The log goes to
// standard output, a stop's reason to standard error; the result is the
// process's exit status.
int collectWithoutWindow(const ProgramOptions& options, const CollectDates& dates,
                         const tables::RegionalSettings& settings);
