// The live conversion timed in the program's own main window.
#include <windows.h>

#include "ui/bench/bench_figures.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/clipboard.h"
#include "ui/toolkit/codepage.h"
#include "ui/toolkit/text_box.h"
#include "ui/toolkit/window.h"
#include "ui/toolkit/work_clock.h"

namespace morvane::ui::bench {
namespace {

// Runs an input and paints both boxes, timing the whole and the boxes' share.
template <class Input>
Timing Timed(Window& main, Input input) {
    ResetWorkClock();
    const long long start = Ticks();
    input();
    UpdateWindow(main["编辑框1"].hwnd());
    UpdateWindow(main["编辑框2"].hwnd());
    const long long end = Ticks();
    return {Milliseconds(end - start), static_cast<double>(BoxWorkNanoseconds()) / 1e6};
}

}  // namespace

Figures MeasureTextBoxes(Window& main, const BenchMode& mode, const Text& source) {
    for (const BenchMode& other : kBenchModes) main[other.radio].setChecked(0);
    main["编辑框1"].setText("");
    main["编辑框2"].setText("");
    main[mode.radio].setChecked(1);
    const HWND box = main["编辑框1"].hwnd();
    SetFocus(box);
    SetClipboardText(main.hwnd(), UnitsFromText(source));
    ProcessPendingEvents();

    Figures figures;
    figures.paste = Timed(main, [&] { SendMessageW(box, WM_PASTE, 0, 0); });
    figures.typed = Timed(main, [&] { SendMessageW(box, WM_CHAR, static_cast<WPARAM>(mode.typed), 0); });
    figures.pointed = Timed(main, [&] { SendMessageW(box, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)); });
    figures.resultShown = !main["编辑框2"].text().empty();
    TextBox* sourceBox = TextBox::From(box);
    TextBox* resultBox = TextBox::From(main["编辑框2"].hwnd());
    figures.sourceBytes = sourceBox->heldBytes();
    figures.sourceUnits = sourceBox->model().text().size();
    figures.resultBytes = resultBox->heldBytes();
    figures.resultUnits = resultBox->model().text().size();
    return figures;
}

}  // namespace morvane::ui::bench
