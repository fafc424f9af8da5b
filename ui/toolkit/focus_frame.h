// The dotted frame that shows the keyboard focus around a caption, drawn for
// a control whose caption is a label of its own: the label draws the frame
// around its text while the control has the focus and focus cues are shown.
#pragma once

#include <windows.h>

namespace morvane::ui {

// The control has the focus and its window shows focus cues.
bool ShowsFocus(HWND control);

// Draws the frame around the label's text, inside the label.
void DrawFocusFrameAroundText(HWND label);

}  // namespace morvane::ui
