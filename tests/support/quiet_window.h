#pragma once

#include "quotes/quote_scan.h"

#include <string>

// The window as the quote scan sees it, minus the painting: a trade date,
// the duplicate check as set, and progress that nobody watches.
struct QuietWindow : quotes::ImportOptions, quotes::ImportProgress {
    std::string tradeDateText() override { return date; }
    bool checkDuplicates() override { return check; }
    void setProgressMaximum(int) override {}
    void setProgressPosition(int) override {}
    void setStatusText(const std::string&) override {}

    std::string date = "2008/1/4";
    bool check = false;
};
