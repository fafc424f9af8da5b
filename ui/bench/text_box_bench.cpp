// The live conversion timed in the program's own main window.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "ui/bench/bench_figures.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/clipboard.h"
#include "ui/toolkit/codepage.h"
#include "ui/toolkit/text_box.h"
#include "ui/toolkit/window.h"
#include "ui/toolkit/work_clock.h"

namespace morvane::ui::bench {
namespace {

// Run counts for the measured inputs. Each figure is the median run, so odd counts give a true
// middle: with 3 runs it is index 1, with 7 index 3, with 9 index 4.
constexpr int kPastes = 3;
constexpr int kTypedCharacters = 7;
constexpr int kMouseMoves = 9;

// Runs an input and paints whatever it changed in the window, timing the
// whole and the boxes' share.
template <class Input>
Timing Timed(Window& main, Input input) {
    // The box work clock is zeroed before the start tick, so the boxes' share counts only work
    // done during this input and its paint.
    ResetWorkClock();
    const long long start = Ticks();
    input();
    // Paints every pending invalid region of the window and its children at once, so the paint the
    // input caused falls inside the timing rather than in a later message.
    RedrawWindow(main.hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    const long long end = Ticks();
    return {Milliseconds(end - start), static_cast<double>(BoxWorkNanoseconds()) / 1e6};
}

// The run of median total, with its boxes' share.
Timing Median(std::vector<Timing> runs) {
    // Orders by total alone; the boxes' share travels with its run and is not a median of its own.
    std::sort(runs.begin(), runs.end(), [](const Timing& a, const Timing& b) { return a.total < b.total; });
    return runs[runs.size() / 2];
}

template <class Input>
Timing MedianOf(int runs, Window& main, Input input) {
    std::vector<Timing> timings;
    for (int i = 0; i < runs; ++i) {
        timings.push_back(Timed(main, input));
        // Messages left over by one run are handled between runs, outside any timing.
        ProcessPendingEvents();
    }
    return Median(timings);
}

// Sent, not posted, so the box handles a move to client point (5, 5) before SendMessageW returns.
void MoveMouseOver(HWND box) { SendMessageW(box, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)); }

void Empty(Window& main) {
    main["编辑框1"].setText("");
    main["编辑框2"].setText("");
    ProcessPendingEvents();
}

}  // namespace

Figures MeasureTextBoxes(Window& main, const BenchMode& mode, const Text& source) {
    // Every mode radio is unchecked and the boxes are emptied before the measured mode is checked.
    for (const BenchMode& other : kBenchModes) main[other.radio].setChecked(0);
    Empty(main);
    main[mode.radio].setChecked(1);
    const HWND box = main["编辑框1"].hwnd();
    const HWND resultBox = main["编辑框2"].hwnd();
    SetFocus(box);
    // The source goes to the clipboard once, and every paste below reads that same text.
    SetClipboardText(main.hwnd(), UnitsFromText(source));
    ProcessPendingEvents();

    Figures figures;
    std::vector<Timing> pastes;
    for (int i = 0; i < kPastes; ++i) {
        // Each paste after the first starts from empty boxes, as the first one does.
        if (i > 0) Empty(main);
        pastes.push_back(Timed(main, [&] { SendMessageW(box, WM_PASTE, 0, 0); }));
        ProcessPendingEvents();
    }
    figures.paste = Median(pastes);
    // Each of the seven runs types the mode's character at the caret, so the source grows by one
    // unit per run.
    figures.typed = MedianOf(kTypedCharacters, main, [&] { SendMessageW(box, WM_CHAR, static_cast<WPARAM>(mode.typed), 0); });

    figures.pointedSource = MedianOf(kMouseMoves, main, [&] { MoveMouseOver(box); });
    TextBox* result = TextBox::From(resultBox);
    const std::size_t resultEnd = result->model().text().size();
    SendMessageW(resultBox, EM_SETSEL, resultEnd, resultEnd);
    // One untimed move over the result box comes first, so every timed move repeats a move to the
    // same point.
    MoveMouseOver(resultBox);
    figures.pointedResult = MedianOf(kMouseMoves, main, [&] { MoveMouseOver(resultBox); });

    TextBox* sourceBox = TextBox::From(box);
    // Read after typing, so it counts the seven typed characters.
    const std::size_t sourceEnd = sourceBox->model().text().size();
    // Nine presses of Left, each moving the caret one place back from where the last one left it.
    figures.caretStep = MedianOf(kMouseMoves, main, [&] {
        SendMessageW(box, WM_KEYDOWN, VK_LEFT, 0);
    });
    std::vector<Timing> jumps;
    const Text written = main["编辑框1"].text();
    for (int i = 0; i < kPastes; ++i) {
        main["编辑框1"].setText(written);  // counts nothing before any place yet
        ProcessPendingEvents();
        // The text is reset before each jump, so every timed jump starts from the same state. The
        // jump lands mid-text, e.g. a source end of 1000 puts it at 500.
        jumps.push_back(Timed(main, [&] { SendMessageW(box, EM_SETSEL, sourceEnd / 2, sourceEnd / 2); }));
    }
    figures.caretJump = Median(jumps);

    figures.resultShown = !main["编辑框2"].text().empty();
    figures.sourceBytes = sourceBox->heldBytes();
    figures.sourceUnits = sourceBox->model().text().size();
    figures.resultBytes = result->heldBytes();
    figures.resultUnits = result->model().text().size();
    return figures;
}

}  // namespace morvane::ui::bench
