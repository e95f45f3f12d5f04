#pragma once

#include "quotes/quote_scan.h"

#include <string>

namespace bench {

// The window as the quote scan sees it, minus the painting.
struct QuietWindow : quotes::ImportOptions, quotes::ImportProgress {
    std::string tradeDateText() override { return "2026/12/11"; }
    bool checkDuplicates() override { return check; }
    void setProgressMaximum(int) override {}
    void setProgressPosition(int) override {}
    void setStatusText(const std::string&) override {}
    bool check = false;
};

}  // namespace bench
