// Check boxes and radio buttons answer only where they show something: on
// their mark and their caption. The rest of their rectangle belongs to
// whatever lies beneath, for drawing and for clicks alike.
#pragma once

#include <windows.h>

namespace morvane::ui {

// Limits the button's window region to its mark and caption, as the button
// itself measures them for its font; the whole rectangle stays when the
// button cannot tell.
void ConfineToMarkAndCaption(HWND button);

}  // namespace morvane::ui
