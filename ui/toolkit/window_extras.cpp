/*
 * Handles the window features a table may ask for besides its controls: dropped files, extra
 * system menu items, list view notifications, and the closed and escape handlers.
 * PrepareWindowExtras turns on dropping and appends the menu items once the window exists. After
 * that, HandleWindowExtras is offered each message first; it returns true when it has consumed the
 * message and stores the result to return. Each table handler runs inside a HandlerScope.
 */
#include "ui/toolkit/window_extras.h"

#include <shellapi.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ui/toolkit/application.h"
#include "ui/toolkit/codepage.h"
#include "ui/toolkit/list_view.h"
#include "ui/toolkit/window.h"

namespace morvane::ui {
namespace {

// Below the system's own commands (0xF000 and up); the system keeps the low
// four bits of a system command for itself.
constexpr UINT kFirstSystemCommand = 0x0100;
constexpr UINT kSystemCommandStep = 0x10;

std::vector<std::filesystem::path> DroppedPaths(HDROP drop) {
    std::vector<std::filesystem::path> paths;
    // Index 0xFFFFFFFF asks for the count; for each file a first call gets its length without the
    // terminator, and the buffer is then cut to the characters copied, dropping empty results.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1u, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        if (!path.empty()) paths.emplace_back(path);
    }
    return paths;
}

bool HandleDrop(Window& window, HDROP drop) {
    const std::vector<std::filesystem::path> paths = DroppedPaths(drop);
    // The drop handle is released before the handler runs, and the message counts as handled even
    // with no handler or no paths.
    DragFinish(drop);
    if (window.table().filesDropped && !paths.empty()) {
        HandlerScope scope;
        window.table().filesDropped(window, paths);
    }
    return true;
}

bool HandleSystemCommand(Window& window, WPARAM command) {
    const auto items = window.table().systemMenu;
    // The system's low four bits are masked off before matching; ids below 0x100 or past the last
    // item return false and reach the default procedure.
    const UINT id = static_cast<UINT>(command) & 0xFFF0;
    if (id < kFirstSystemCommand) return false;
    const std::size_t index = (id - kFirstSystemCommand) / kSystemCommandStep;
    if (index >= items.size() || SystemMenuCommand(static_cast<int>(index)) != id) return false;
    if (items[index].chosen) {
        HandlerScope scope;
        items[index].chosen(window);
    }
    return true;
}

}  // namespace

// Item i gets 0x100 + i * 0x10, so item 2 is 0x120.
UINT SystemMenuCommand(int index) { return kFirstSystemCommand + static_cast<UINT>(index) * kSystemCommandStep; }

void PrepareWindowExtras(Window& window) {
    const WindowTable& table = window.table();
    if (table.filesDropped) DragAcceptFiles(window.hwnd(), TRUE);
    if (table.systemMenu.empty()) return;
    HMENU menu = GetSystemMenu(window.hwnd(), FALSE);
    if (!menu) return;
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    for (std::size_t i = 0; i < table.systemMenu.size(); ++i) {
        AppendMenuW(menu, MF_STRING, SystemMenuCommand(static_cast<int>(i)),
                    WideFromUtf8(table.systemMenu[i].caption).c_str());
    }
}

bool HandleWindowExtras(Window& window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
        case WM_DROPFILES:
            *result = 0;
            return HandleDrop(window, reinterpret_cast<HDROP>(wParam));
        case WM_SYSCOMMAND:
            *result = 0;
            return HandleSystemCommand(window, wParam);
        case WM_NOTIFY:
            return lParam && HandleListViewNotification(window, *reinterpret_cast<const NMHDR*>(lParam), result);
        case WM_DESTROY:
            if (window.table().closed) {
                HandlerScope scope;
                window.table().closed(window);
            }
            // Returning false lets the closed handler run without consuming WM_DESTROY.
            return false;  // the window goes on closing as usual
        default:
            return false;
    }
}

void RaiseEscapePressed(Window& window) {
    if (!window.table().escapePressed) return;
    HandlerScope scope;
    window.table().escapePressed(window);
}

}  // namespace morvane::ui
