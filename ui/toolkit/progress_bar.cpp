/*
 * Wraps a progress bar control whose range PrepareProgressBar sets to 0–1000. show turns a
 * done/total pair into thousandths, and position reads the same scale back.
 */
#include "ui/toolkit/progress_bar.h"

#include <commctrl.h>

namespace morvane::ui {
namespace {

constexpr int kSteps = 1000;

}  // namespace

const wchar_t* ProgressBarClassName() { return PROGRESS_CLASSW; }

void PrepareProgressBar(Control& bar) { SendMessageW(bar.hwnd(), PBM_SETRANGE32, 0, kSteps); }

ProgressBar::ProgressBar(Control& control)
    : hwnd_(control.kind() == ControlKind::ProgressBar ? control.hwnd() : nullptr) {}

void ProgressBar::show(std::uint64_t done, std::uint64_t total) {
    if (!hwnd_) return;
    // done is capped at total: 3 of 8 gives 0.375, which is position 375.
    const double fraction = total == 0 ? 0.0 : static_cast<double>(done < total ? done : total) / static_cast<double>(total);
    SendMessageW(hwnd_, PBM_SETPOS, static_cast<WPARAM>(fraction * kSteps), 0);
}

void ProgressBar::setVisible(bool visible) {
    // SW_SHOWNA shows the bar without activating it.
    if (hwnd_) ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

int ProgressBar::position() const {
    return hwnd_ ? static_cast<int>(SendMessageW(hwnd_, PBM_GETPOS, 0, 0)) : 0;
}

}  // namespace morvane::ui
