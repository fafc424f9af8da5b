// The progress bar control kind: how much of a long piece of work is done.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ui/toolkit/window.h"

namespace morvane::ui {

// Typed access to a control of kind ProgressBar.
class ProgressBar {
public:
    explicit ProgressBar(Control& control);

    // done of total; a total of 0 shows nothing done.
    void show(std::uint64_t done, std::uint64_t total);
    void setVisible(bool visible);
    // In thousandths of the bar.
    int position() const;

private:
    HWND hwnd_;
};

const wchar_t* ProgressBarClassName();
void PrepareProgressBar(Control& bar);

}  // namespace morvane::ui
