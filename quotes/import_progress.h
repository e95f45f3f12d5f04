#pragma once

#include <string>

namespace quotes {

// Where an import shows how far it has come: the window's progress bar and
// status line, or nothing without a window.
class ImportProgress {
public:
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgressPosition(int position) = 0;
    // Code page 950.
    virtual void setStatusText(const std::string& text) = 0;

protected:
    ~ImportProgress() = default;
};

}  // namespace quotes
