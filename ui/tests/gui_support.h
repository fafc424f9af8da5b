// Helpers for tests that drive real windows: pumping, real input, geometry.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "ui/toolkit/window.h"

namespace morvane::ui::testing {

// Handles events for a while, sleeping briefly between rounds.
void PumpFor(int milliseconds);
// Handles events until the condition holds or the time is up; the condition's last value.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 3000);

// Brings the window to the front and gives the control the keyboard focus.
void Focus(Window& window, Control& control);

// The real input that presses the keys in order and releases them in reverse.
std::vector<INPUT> KeyPressInputs(std::initializer_list<WORD> keys);
// Sends it, then handles events for a while.
void PressKeys(std::initializer_list<WORD> keys);

// Types UTF-16 units as real input, the way input methods deliver text.
void TypeUnits(std::u16string_view units);
// Presses the keys through the X server, as a user's keyboard does under
// Wine, e.g. "ctrl+Tab Escape"; the keys go to the window under the mouse.
// False where there is no X server to ask (not under Wine, or no xdotool).
bool PressKeysThroughX(const char* keys);

// Real mouse input at client coordinates of a control.
void MoveMouse(HWND control, POINT client);
void DragMouse(HWND control, POINT fromClient, POINT toClient);
void ClickMouse(HWND control, POINT client, int clicks = 1);
void RightClickMouse(HWND control, POINT client);
// Arranges a real click on an entry of the next popup menu that opens (by
// position, separators counted), once it stands open.
void ClickMenuEntryWhenItOpens(int position);
// A point in the left quarter of the character at index in a text box, where
// a click puts the caret before it (from EM_POSFROMCHAR).
POINT PointOfCharacter(HWND box, int index);
// A real left click at a point of the screen.
void ClickScreen(POINT screen);

// A control's rectangle in its parent's client area.
RECT PlaceInParent(HWND control);

// What the screen shows of a part of a window's client area, row by row, as
// 0x00RRGGBB values; nothing is repainted first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> values;
    std::uint32_t at(int x, int y) const { return values[static_cast<std::size_t>(y * width + x)]; }
    bool operator==(const Pixels&) const = default;
};
Pixels CapturePixels(HWND window, RECT clientPart);

// Gives a window another DPI, as moving it to another monitor does, and puts
// it at the top left of the screen above the other windows, so that every
// part of it can be clicked; the DPI and the place it had come back at the end.
class ScopedDpi {
public:
    ScopedDpi(HWND window, UINT dpi);
    ~ScopedDpi();
    ScopedDpi(const ScopedDpi&) = delete;
    ScopedDpi& operator=(const ScopedDpi&) = delete;

private:
    HWND window_;
    RECT before_;
};

// A point of a control (client coordinates) on the screen.
POINT ScreenPointOf(HWND control, POINT client);

// The window has this title, this outer size centred on the screen, a fixed
// frame with a system menu and minimise box but no maximise box, and no menu.
void ExpectFixedCentredFrame(HWND window, const wchar_t* title, int width, int height);

}  // namespace morvane::ui::testing
