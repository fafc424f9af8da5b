// The keys that move between the controls of a window, handled by the message
// loop itself so that no control can turn them into something else: Tab and
// Shift+Tab move the focus, Ctrl+Tab types a tab into an edit box, Enter
// presses the focused button, the arrow keys move and choose within the radio
// buttons, and Esc goes to the window's own handler where its table has one,
// else does nothing.
#pragma once

#include <windows.h>

#include <vector>

namespace morvane::ui {

class Window;
class Control;

// The controls that take the focus, in the order Tab visits them: those the
// window's table names in its tab order, then the others in reading order
// (top to bottom and left to right: a control joins a row when its top lies
// above the middle of the row's first control, and each row runs from left to
// right). The radio buttons, which form one group, are one stop: the checked
// one, or else the first. Hidden and disabled controls are left out.
std::vector<Control*> TabOrder(Window& window);

// Moves the focus to the next (or previous) stop of the tab order, round at the ends.
void MoveFocusInTabOrder(Window& window, bool backwards);

// True when the message was a navigation key of this window and has been
// handled; the loop must then neither translate nor dispatch it.
bool HandleNavigationKey(Window& window, const MSG& message);

// True while the keyboard moves the focus: a radio button that reports a
// click merely for receiving the focus must not count as clicked.
bool MovingFocusByKeyboard();

}  // namespace morvane::ui
