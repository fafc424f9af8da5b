#include "ui/toolkit/keyboard_navigation.h"

#include <algorithm>

#include "ui/toolkit/window.h"
#include "ui/toolkit/window_extras.h"

namespace morvane::ui {
namespace {

bool movingFocus = false;

class FocusMoveScope {
public:
    FocusMoveScope() : outer_(movingFocus) { movingFocus = true; }
    ~FocusMoveScope() { movingFocus = outer_; }
    FocusMoveScope(const FocusMoveScope&) = delete;
    FocusMoveScope& operator=(const FocusMoveScope&) = delete;

private:
    bool outer_;
};

bool TakesFocus(const Control& control) {
    switch (control.kind()) {
        case ControlKind::EditBox:
        case ControlKind::Button:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
        case ControlKind::ListView:
            return control.hwnd() && IsWindowVisible(control.hwnd()) && IsWindowEnabled(control.hwnd());
        default:
            return false;
    }
}

RECT PlaceOf(HWND control) {
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

Control* ControlWithFocus(Window& window) {
    HWND focus = GetFocus();
    if (!focus) return nullptr;
    for (auto& control : window.controls()) {
        HWND hwnd = control->hwnd();
        if (hwnd && (hwnd == focus || IsChild(hwnd, focus))) return control.get();
    }
    return nullptr;
}

// To the next (or previous) control of the order, round at the ends; only
// among radio buttons when asked.
void MoveFocus(Window& window, bool backwards, bool radioButtonsOnly = false) {
    std::vector<Control*> order = TabOrder(window);
    if (radioButtonsOnly) {
        std::erase_if(order, [](const Control* control) { return control->kind() != ControlKind::RadioButton; });
    }
    if (order.empty()) return;
    const auto current = std::find(order.begin(), order.end(), ControlWithFocus(window));
    std::size_t next = backwards ? order.size() - 1 : 0;
    if (current != order.end()) {
        const auto index = static_cast<std::size_t>(current - order.begin());
        next = (index + (backwards ? order.size() - 1 : 1)) % order.size();
    }
    HWND root = window.hwnd();
    {
        FocusMoveScope scope;
        SetFocus(order[next]->hwnd());
    }
    // Whoever moves by keyboard gets to see where the focus went.
    SendMessageW(root, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

bool HandleTab(Window& window, const MSG& message) {
    Control* focused = ControlWithFocus(window);
    if (GetKeyState(VK_CONTROL) < 0 && focused && focused->kind() == ControlKind::EditBox) {
        // Ctrl+Tab types the tab character that Tab itself no longer types. It is
        // queued as a translated key queues it, so a key handler that swallows
        // the key press drops the character with it.
        PostMessageW(message.hwnd, WM_CHAR, L'\t', message.lParam);
        MSG keyDown = message;
        DispatchMessageW(&keyDown);
        return true;
    }
    MoveFocus(window, GetKeyState(VK_SHIFT) < 0);
    return true;
}

// The arrow keys move between the radio buttons, as in a dialog; choosing
// one is left to Space or a click.
bool MoveAmongRadioButtons(Window& window, WPARAM key) {
    Control* focused = ControlWithFocus(window);
    if (!focused || focused->kind() != ControlKind::RadioButton) return false;
    MoveFocus(window, key == VK_LEFT || key == VK_UP, true);
    return true;
}

bool PressFocusedButton(Window& window) {
    Control* focused = ControlWithFocus(window);
    if (!focused || focused->kind() != ControlKind::Button) return false;
    SendMessageW(focused->hwnd(), BM_CLICK, 0, 0);
    return true;
}

}  // namespace

std::vector<Control*> TabOrder(Window& window) {
    struct Placed {
        Control* control;
        RECT place;
    };
    std::vector<Placed> placed;
    for (auto& control : window.controls()) {
        if (TakesFocus(*control)) placed.push_back({control.get(), PlaceOf(control->hwnd())});
    }
    const auto above = [](const Placed& a, const Placed& b) {
        return a.place.top != b.place.top ? a.place.top < b.place.top : a.place.left < b.place.left;
    };
    const auto leftOf = [](const Placed& a, const Placed& b) { return a.place.left < b.place.left; };
    std::stable_sort(placed.begin(), placed.end(), above);

    std::vector<Control*> order;
    for (auto row = placed.begin(); row != placed.end();) {
        const LONG middle = (row->place.top + row->place.bottom) / 2;
        const auto rowEnd = std::find_if(row + 1, placed.end(), [&](const Placed& p) { return p.place.top >= middle; });
        std::stable_sort(row, rowEnd, leftOf);
        for (auto it = row; it != rowEnd; ++it) order.push_back(it->control);
        row = rowEnd;
    }
    return order;
}

bool HandleNavigationKey(Window& window, const MSG& message) {
    switch (message.message) {
        case WM_KEYDOWN:
            if (message.wParam == VK_TAB) return HandleTab(window, message);
            if (message.wParam == VK_RETURN) return PressFocusedButton(window);
            if (message.wParam >= VK_LEFT && message.wParam <= VK_DOWN) {
                return MoveAmongRadioButtons(window, message.wParam);
            }
            if (message.wParam == VK_ESCAPE) {
                RaiseEscapePressed(window);
                return true;
            }
            return false;
        case WM_KEYUP:
            return message.wParam == VK_ESCAPE;
        case WM_CHAR:
            return message.wParam == 0x1B;  // an Esc character from anywhere else
        default:
            return false;
    }
}

bool MovingFocusByKeyboard() { return movingFocus; }

}  // namespace morvane::ui
