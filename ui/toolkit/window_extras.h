// What a window's table may ask beyond its controls: files dropped from the
// shell, items of its own in the system menu, Esc, a handler as it closes,
// and the notifications of its list views.
#pragma once

#include <windows.h>

namespace morvane::ui {

class Window;

// After the controls exist: the window takes dropped files and gets its
// system menu items when its table asks for them.
void PrepareWindowExtras(Window& window);

// True when the message was one of these and has been handled, with its result.
bool HandleWindowExtras(Window& window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// Esc pressed in the window: its table's handler, if any.
void RaiseEscapePressed(Window& window);

// The command the system menu sends for the table's item at index.
UINT SystemMenuCommand(int index);

}  // namespace morvane::ui
