// Where the time of a benchmark goes: into the edit boxes' own work (holding
// the text, laying it out, drawing it) or into the program's (conversions and
// handlers). Scopes nest and the innermost one decides, so a handler that runs
// inside a box's notification counts as the program's again.
#pragma once

#include <cstdint>

namespace morvane::ui {

enum class Work { Program, Boxes };

class WorkScope {
public:
    explicit WorkScope(Work work);
    ~WorkScope();
    WorkScope(const WorkScope&) = delete;
    WorkScope& operator=(const WorkScope&) = delete;

private:
    Work outer_;
    bool hadOuter_;
};

// Time spent in the boxes' own work since the last reset.
std::int64_t BoxWorkNanoseconds();
void ResetWorkClock();

}  // namespace morvane::ui
