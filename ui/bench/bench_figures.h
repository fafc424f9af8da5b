// What the window benchmark measures for one mode and source.
#pragma once

#include <cstddef>

#include "ui/bench/bench_sources.h"

namespace morvane::ui::bench {

struct Timing {
    double total = 0;  // milliseconds until the result stands painted in the result box
    double boxes = 0;  // of which the edit boxes' own work
};

// Each figure is the median of several runs.
struct Figures {
    Timing paste;  // the whole source pasted into the empty source box
    Timing typed;  // then one character typed at its end
    // The mouse moved over a box, whose handler shows the characters before
    // its caret, with nothing changed since the last count: over the source
    // box, its caret at the end, and over the result box, its caret put at its end.
    Timing pointedSource;
    Timing pointedResult;
    // The caret moved in the source box, with the status counts it refreshes:
    // one character left from the end, and from the start of a freshly
    // written source to its middle (a walk over half the text).
    Timing caretStep;
    Timing caretJump;
    // Memory the two boxes hold, and the characters they hold.
    std::size_t sourceBytes = 0;
    std::size_t sourceUnits = 0;
    std::size_t resultBytes = 0;
    std::size_t resultUnits = 0;
    bool resultShown = false;
};

}  // namespace morvane::ui::bench
namespace morvane::ui {
class Window;
}
namespace morvane::ui::bench {

// In the program's main window, with its own text boxes.
Figures MeasureTextBoxes(ui::Window& main, const BenchMode& mode, const Text& source);

// In a window of the system's edit controls, in a process of its own that is
// ended after timeoutSeconds; false when it did not finish in time.
bool MeasureSystemEdits(int modeIndex, int kib, int timeoutSeconds, Figures& figures);
// The process's side of it: measures and prints the figures on standard output.
int RunSystemEditMeasurement(int modeIndex, int kib);

}  // namespace morvane::ui::bench
