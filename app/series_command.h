#pragma once

#include "app/command_line.h"

#include "tables/regional_settings.h"

// Project1 --series CODE [--adjusted] [--period=day|week|month] [--chips]
// [--indicators]: the security's bars from "Trade" as CSV on standard
// output, prices adjusted for the events in "Events", the day's chips and
// the indicators beside them when asked. What went wrong goes to standard
// error; the result is the process's exit status.
int writeSeries(const ProgramOptions& options, const SeriesRequest& request, const tables::RegionalSettings& settings);
