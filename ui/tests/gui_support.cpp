/*
 * Drives real windows for tests by sending synthetic keyboard and mouse input through SendInput,
 * running the toolkit's pending events between steps, and reading back geometry and screen pixels.
 * Mouse helpers turn a control's client point into screen coordinates, then into the absolute 0 to
 * 65535 range SendInput takes. SendAll sends each batch and then pumps, so the windows have
 * handled it before the test looks. Menu clicks are deferred: a thread timer waits for the popup
 * menu and clicks the entry whose position is kept in a file-level variable. Under Wine, keys can
 * also go through the X server, via a host shell running xdotool.
 */
#include "ui/tests/gui_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/toolkit/application.h"

namespace morvane::ui::testing {
namespace {

// Sends the batch in one call so no other input lands between its events, then pumps 60 ms so the
// target has handled it before the caller checks.
void SendAll(std::vector<INPUT>& inputs) {
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    PumpFor(60);
}

// Absolute coordinates span 0 to 65535, with the last pixel (width minus 1) mapped to 65535; e.g.
// x 959 on a 1920-wide screen gives MulDiv(959, 65535, 1919) = 32750.
INPUT ScreenMouseInput(POINT screen, DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
    return input;
}

INPUT MouseInput(HWND control, POINT client, DWORD flags) {
    ClientToScreen(control, &client);
    return ScreenMouseInput(client, flags);
}

// Wine's ntdll exports wine_get_version and the one in Windows does not, so finding it identifies
// Wine.
bool RunningUnderWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

}  // namespace

// Handles events at least once, and once more after the deadline, so events arriving during the
// last sleep are not left waiting.
void PumpFor(int milliseconds) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
    do {
        ProcessPendingEvents();
        Sleep(5);
    } while (GetTickCount64() < end);
    ProcessPendingEvents();
}

// Returns true without pumping when the condition already holds; at the deadline the condition is
// asked once more, so one that became true in the last round still counts.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeoutMilliseconds);
    while (!condition()) {
        if (GetTickCount64() >= end) return condition();
        ProcessPendingEvents();
        Sleep(5);
    }
    return true;
}

// Waits up to 2 s for the focus to arrive but does not report whether it did; callers check the
// focus themselves.
void Focus(Window& window, Control& control) {
    // Without a window manager, activating a window does not raise it.
    SetWindowPos(window.hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(window.hwnd());
    SetActiveWindow(window.hwnd());
    SetFocus(control.hwnd());
    PumpUntil([&] { return GetFocus() == control.hwnd(); }, 2000);
}

// Example: {VK_CONTROL, VK_TAB} gives Ctrl down, Tab down, Tab up, Ctrl up, so the modifiers are
// held around the key.
std::vector<INPUT> KeyPressInputs(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    // Walks the list from its end so the releases come in reverse order.
    for (auto key = keys.end(); key != keys.begin();) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *--key;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    return inputs;
}

void PressKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs = KeyPressInputs(keys);
    SendAll(inputs);
}

// Each UTF-16 unit is sent as a KEYEVENTF_UNICODE scan code, down then up, so a surrogate pair
// goes as two separate key presses.
void TypeUnits(std::u16string_view units) {
    std::vector<INPUT> inputs;
    for (char16_t unit : units) {
        for (DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = unit;
            input.ki.dwFlags = KEYEVENTF_UNICODE | up;
            inputs.push_back(input);
        }
    }
    SendAll(inputs);
}

// The move comes first so the presses land at the point; with clicks 2 both clicks go in one
// batch, close enough together to count as a double click.
void ClickMouse(HWND control, POINT client, int clicks) {
    std::vector<INPUT> inputs{MouseInput(control, client, MOUSEEVENTF_MOVE)};
    for (int i = 0; i < clicks; ++i) {
        inputs.push_back(MouseInput(control, client, MOUSEEVENTF_LEFTDOWN));
        inputs.push_back(MouseInput(control, client, MOUSEEVENTF_LEFTUP));
    }
    SendAll(inputs);
}

namespace {

// Shared between ClickMenuEntryWhenItOpens and the timer callback, so only one deferred menu click
// can be pending at a time.
int menuEntryToClick = -1;

// "#32768" is the popup menu window class. The timer fires every 100 ms until a visible popup
// exists; it is killed before the entry lookup, so a failed lookup clicks nothing and is not tried
// again.
void CALLBACK ClickOpenMenuEntry(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND popup = FindWindowW(L"#32768", nullptr);
    if (!popup || !IsWindowVisible(popup)) return;
    KillTimer(nullptr, timer);
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
    RECT item{};
    if (!menu || !GetMenuItemRect(nullptr, menu, static_cast<UINT>(menuEntryToClick), &item)) return;
    const POINT centre{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    std::vector<INPUT> click;
    for (DWORD flags : {DWORD{MOUSEEVENTF_MOVE}, DWORD{MOUSEEVENTF_LEFTDOWN}, DWORD{MOUSEEVENTF_LEFTUP}}) {
        click.push_back(ScreenMouseInput(centre, flags));
    }
    // No pumping here: the callback itself runs from the message loop that is open while the menu
    // stands.
    SendInput(static_cast<UINT>(click.size()), click.data(), sizeof(INPUT));
}

}  // namespace

void ClickMenuEntryWhenItOpens(int position) {
    menuEntryToClick = position;
    // A thread timer with no window, so its callback runs when this thread's message loop
    // dispatches WM_TIMER; only the callback kills it.
    SetTimer(nullptr, 0, 100, ClickOpenMenuEntry);
}

void RightClickMouse(HWND control, POINT client) {
    std::vector<INPUT> inputs{MouseInput(control, client, MOUSEEVENTF_MOVE),
                              MouseInput(control, client, MOUSEEVENTF_RIGHTDOWN),
                              MouseInput(control, client, MOUSEEVENTF_RIGHTUP)};
    SendAll(inputs);
}

// EM_POSFROMCHAR packs x and y as 16-bit words, cast to short to keep negatives. If the next
// character sits on another line, the width is taken as 4. E.g. left 10 and right 18 give x 12; y
// + 8 lands inside the line.
POINT PointOfCharacter(HWND box, int index) {
    const LRESULT place = SendMessageW(box, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
    const POINT left{static_cast<short>(LOWORD(place)), static_cast<short>(HIWORD(place))};
    const LRESULT next = SendMessageW(box, EM_POSFROMCHAR, static_cast<WPARAM>(index + 1), 0);
    const int right = static_cast<short>(HIWORD(next)) == left.y ? static_cast<short>(LOWORD(next)) : left.x + 4;
    return {left.x + (right - left.x) / 4, left.y + 8};
}

void MoveMouse(HWND control, POINT client) {
    std::vector<INPUT> inputs{MouseInput(control, client, MOUSEEVENTF_MOVE)};
    SendAll(inputs);
}

// The move is sent and handled before the press, in a separate batch.
void ClickScreen(POINT screen) {
    std::vector<INPUT> inputs{ScreenMouseInput(screen, MOUSEEVENTF_MOVE)};
    SendAll(inputs);
    inputs = {ScreenMouseInput(screen, MOUSEEVENTF_LEFTDOWN), ScreenMouseInput(screen, MOUSEEVENTF_LEFTUP)};
    SendAll(inputs);
}

// The host's file system appears under Z: in Wine. The keys are widened one char at a time, so
// only ASCII key names come through unchanged.
bool PressKeysThroughX(const char* keys) {
    static const wchar_t kShell[] = L"Z:\\bin\\sh";
    if (!RunningUnderWine() || GetFileAttributesW(L"Z:\\usr\\bin\\xdotool") == INVALID_FILE_ATTRIBUTES) return false;
    std::wstring command = L"/bin/sh -c \"xdotool key --delay 40 ";
    for (const char* key = keys; *key; ++key) command += static_cast<wchar_t>(*key);
    command += L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(kShell, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return false;
    }
    // Wine hands out no handle to wait on for a program of the host; the keys
    // arrive in the time it takes to start it and press them. Nor does it fill
    // in `process`: what it holds is left over from Wine's stack, and closing it
    // would close one of our own handles (in the 32-bit build, the test output).
    PumpFor(400);
    return true;
}

// Three batches, each pumped, so the control handles the press before the move and the move before
// the release.
void DragMouse(HWND control, POINT fromClient, POINT toClient) {
    std::vector<INPUT> inputs{MouseInput(control, fromClient, MOUSEEVENTF_MOVE),
                              MouseInput(control, fromClient, MOUSEEVENTF_LEFTDOWN)};
    SendAll(inputs);
    inputs = {MouseInput(control, toClient, MOUSEEVENTF_MOVE)};
    SendAll(inputs);
    inputs = {MouseInput(control, toClient, MOUSEEVENTF_LEFTUP)};
    SendAll(inputs);
}

RECT PlaceInParent(HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    // The RECT is read as its two corner POINTs and mapped from screen coordinates to the parent's
    // client area.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// An empty or inverted part returns no values. The negative height gives a top-down DIB; GdiFlush
// makes sure GDI has finished the BitBlt before the bits are read.
Pixels CapturePixels(HWND window, RECT part) {
    Pixels pixels;
    pixels.width = part.right - part.left;
    pixels.height = part.bottom - part.top;
    if (pixels.width <= 0 || pixels.height <= 0) return pixels;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.width;
    info.bmiHeader.biHeight = -pixels.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, pixels.width, pixels.height, screen, part.left, part.top, SRCCOPY);
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    pixels.values.assign(first, first + pixels.width * pixels.height);
    // Masks off the top byte of each 32-bit value, which carries no colour, so captures compare
    // equal by colour alone.
    for (std::uint32_t& value : pixels.values) value &= 0xFFFFFF;
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return pixels;
}

// The suggested rectangle keeps the window's size at the screen's top left; before_ keeps the old
// place for the destructor.
ScopedDpi::ScopedDpi(HWND window, UINT dpi) : window_(window) {
    GetWindowRect(window, &before_);
    RECT topLeft{0, 0, before_.right - before_.left, before_.bottom - before_.top};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&topLeft));
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(window);
    PumpFor(50);
}

ScopedDpi::~ScopedDpi() {
    // Restores 96 DPI and the saved rectangle.
    SendMessageW(window_, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&before_));
    PumpFor(50);
}

POINT ScreenPointOf(HWND control, POINT client) {
    ClientToScreen(control, &client);
    return client;
}

void ExpectFixedCentredFrame(HWND window, const wchar_t* title, int width, int height) {
    wchar_t text[64] = {};
    GetWindowTextW(window, text, 64);
    EXPECT_STREQ(text, title);
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.right - outer.left, width);
    EXPECT_EQ(outer.bottom - outer.top, height);
    // Centred means, e.g., 660 as the left edge for a 600-wide window on a 1920-wide screen.
    EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_EQ(GetMenu(window), nullptr);
}

}  // namespace morvane::ui::testing
