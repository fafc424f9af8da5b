#include "ui/toolkit/keyboard_navigation.h"

#include <algorithm>
#include <utility>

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

enum class Reading { ByRows, ByColumns };

// The controls that take the focus and pass the filter, row by row (each row
// left to right) or column by column (each column top to bottom): a control
// joins a row when its top lies above the middle of the row's first control,
// and a column likewise by its left edge.
template <class Filter>
std::vector<Control*> InReadingOrder(Window& window, Reading reading, Filter filter) {
    struct Placed {
        Control* control;
        LONG across;  // top for rows, left for columns
        LONG along;   // left for rows, top for columns
        LONG middle;  // of its extent across
    };
    const bool rows = reading == Reading::ByRows;
    std::vector<Placed> placed;
    for (auto& control : window.controls()) {
        if (!TakesFocus(*control) || !filter(*control)) continue;
        const RECT r = PlaceOf(control->hwnd());
        placed.push_back(rows ? Placed{control.get(), r.top, r.left, (r.top + r.bottom) / 2}
                              : Placed{control.get(), r.left, r.top, (r.left + r.right) / 2});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.across != b.across ? a.across < b.across : a.along < b.along;
    });
    std::vector<Control*> order;
    for (auto line = placed.begin(); line != placed.end();) {
        const LONG middle = line->middle;
        const auto lineEnd = std::find_if(line + 1, placed.end(), [&](const Placed& p) { return p.across >= middle; });
        std::stable_sort(line, lineEnd, [](const Placed& a, const Placed& b) { return a.along < b.along; });
        for (auto it = line; it != lineEnd; ++it) order.push_back(it->control);
        line = lineEnd;
    }
    return order;
}

bool IsRadioButton(const Control& control) { return control.kind() == ControlKind::RadioButton; }

// The stop of the radio buttons: the checked one, or else the first.
Control* RadioStop(Window& window) {
    const std::vector<Control*> group = InReadingOrder(window, Reading::ByRows, IsRadioButton);
    for (Control* radio : group) {
        if (radio->checked() == 1) return radio;
    }
    return group.empty() ? nullptr : group.front();
}

void ShowFocusCues(Window& window) {
    // Whoever moves by keyboard gets to see where the focus went.
    SendMessageW(window.hwnd(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

void FocusByKeyboard(Window& window, Control& target) {
    {
        FocusMoveScope scope;
        SetFocus(target.hwnd());
    }
    ShowFocusCues(window);
}

// Steps through an order from the control that has the focus, round at the
// ends; from the first (or last) when none of them has it.
Control* Step(const std::vector<Control*>& order, Control* current, bool backwards) {
    if (order.empty()) return nullptr;
    const auto at = std::find(order.begin(), order.end(), current);
    if (at == order.end()) return backwards ? order.back() : order.front();
    const auto index = static_cast<std::size_t>(at - order.begin());
    return order[(index + (backwards ? order.size() - 1 : 1)) % order.size()];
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
    MoveFocusInTabOrder(window, GetKeyState(VK_SHIFT) < 0);
    return true;
}

// The arrow keys move within the radio buttons and choose the one they
// reach, as in a dialog: left and right along the rows, up and down along
// the columns, round at the ends.
bool MoveAmongRadioButtons(Window& window, WPARAM key) {
    Control* focused = ControlWithFocus(window);
    if (!focused || !IsRadioButton(*focused)) return false;
    const bool vertical = key == VK_UP || key == VK_DOWN;
    const std::vector<Control*> group =
        InReadingOrder(window, vertical ? Reading::ByColumns : Reading::ByRows, IsRadioButton);
    Control* next = Step(group, focused, key == VK_LEFT || key == VK_UP);
    if (!next) return true;
    FocusByKeyboard(window, *next);
    SendMessageW(next->hwnd(), BM_CLICK, 0, 0);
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
    const auto any = [](const Control&) { return true; };
    const std::vector<Control*> reading = InReadingOrder(window, Reading::ByRows, any);
    std::vector<Control*> named;
    for (std::string_view name : window.table().tabOrder) {
        Control* control = window.find(name);
        if (control && std::find(reading.begin(), reading.end(), control) != reading.end()) named.push_back(control);
    }
    for (Control* control : reading) {
        if (std::find(named.begin(), named.end(), control) == named.end()) named.push_back(control);
    }
    std::vector<Control*> stops;
    Control* radioStop = RadioStop(window);
    for (Control* control : named) {
        if (!IsRadioButton(*control)) {
            stops.push_back(control);
        } else if (radioStop) {
            stops.push_back(std::exchange(radioStop, nullptr));  // where the first of them stands
        }
    }
    return stops;
}

void MoveFocusInTabOrder(Window& window, bool backwards) {
    Control* focused = ControlWithFocus(window);
    // A radio button that is not the group's stop stands for the group.
    if (focused && IsRadioButton(*focused)) focused = RadioStop(window);
    if (Control* next = Step(TabOrder(window), focused, backwards)) FocusByKeyboard(window, *next);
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
