// A centred label whose text outgrows its rectangle widens about its own
// centre into the room beside it that no other control takes, so that its
// text shows whole. A text wider than even that room is drawn condensed: the
// same face, height and weight, narrower letters.
#pragma once

#include <windows.h>

#include <span>

namespace morvane::ui {

// place: the label's rectangle as its table gives it, in the parent's client
// pixels; font: the label's font from its table; others: the rectangles of
// the window's other visible controls.
void FitCentredLabel(HWND label, HFONT font, const RECT& place, std::span<const RECT> others);

// Deletes the condensed font a label was given, if any; its control calls
// this as the label is destroyed.
void ReleaseCondensedFont(HWND label);

}  // namespace morvane::ui
