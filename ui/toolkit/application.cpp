/*
 * Keeps the process-wide list of open windows, runs the thread's message loop over them, and runs
 * the exit procedures once the loop ends. A window moves from open to closed when NoteWindowClosed
 * reports it, or when it closes during its own creation. Closed windows are destroyed only while
 * handlerDepth is zero, which is checked after each message the loop dispatches and after pending
 * events are processed. HandlerScope raises that depth while a handler runs. Key messages go to
 * HandleNavigationKey for their top-level window before ordinary translation and dispatch.
 */
#include "ui/toolkit/application.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "ui/toolkit/keyboard_navigation.h"
#include "ui/toolkit/window.h"

namespace morvane::ui {
namespace {

struct ToolkitState {
    std::vector<std::unique_ptr<Window>> open;
    // Closed windows live on until no handler runs, since one of their
    // handlers may still be on the stack (a conversion pumping events).
    std::vector<std::unique_ptr<Window>> closed;
    std::vector<std::function<void()>> exitProcedures;
    int handlerDepth = 0;
};

ToolkitState& State() {
    // A function-local static, so the state exists on first use.
    static ToolkitState state;
    return state;
}

void ReleaseClosedWindows() {
    // A running handler may belong to a closed window, so its release waits for a later call at
    // depth zero.
    if (State().handlerDepth == 0) State().closed.clear();
}

// The open window a message belongs to, if any.
Window* OwnWindowOf(HWND hwnd) {
    if (!hwnd) return nullptr;
    // Messages to child controls carry the control's handle; the root ancestor is the top-level
    // window the list holds.
    HWND root = GetAncestor(hwnd, GA_ROOT);
    for (auto& window : State().open) {
        if (window->hwnd() == root) return window.get();
    }
    return nullptr;
}

void Dispatch(MSG& message) {
    if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) {
        // Looked up before handling: a handler may change the list of windows.
        if (Window* window = OwnWindowOf(message.hwnd); window && HandleNavigationKey(*window, message)) return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

}  // namespace

bool InitialiseToolkit() {
    // The result reports only whether the window class was registered.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    return Window::RegisterWindowClass();
}

Window* FindOpenWindow(const WindowTable& table) {
    for (auto& window : State().open) {
        // Windows are matched by the table's address, so equal tables at different addresses count
        // as different windows.
        if (&window->table() == &table && window->isOpen()) return window.get();
    }
    return nullptr;
}

int OpenWindowCount() { return static_cast<int>(State().open.size()); }

Window* OpenWindow(const WindowTable& table) {
    if (Window* existing = FindOpenWindow(table)) {
        // A window already open is shown instead: restored when minimised, otherwise brought to
        // the foreground.
        if (IsIconic(existing->hwnd())) {
            ShowWindow(existing->hwnd(), SW_RESTORE);
        } else {
            SetForegroundWindow(existing->hwnd());
        }
        return existing;
    }
    auto created = Window::Create(table);
    if (!created) return nullptr;
    Window* window = created.get();
    if (!window->isOpen()) {  // closed by its own created handler
        State().closed.push_back(std::move(created));
        return nullptr;
    }
    State().open.push_back(std::move(created));
    return window;
}

void NoteWindowClosed(Window& window) {
    auto& open = State().open;
    const auto found = std::find_if(open.begin(), open.end(), [&](const auto& w) { return w.get() == &window; });
    // A window not in the open list, such as one reported closed twice, changes nothing.
    if (found == open.end()) return;
    State().closed.push_back(std::move(*found));
    open.erase(found);
}

void RegisterExitProcedure(std::function<void()> procedure) {
    State().exitProcedures.push_back(std::move(procedure));
}

void ForgetExitProcedures() { State().exitProcedures.clear(); }

void RunMessageLoop() {
    MSG message;
    // The loop ends when the last window closes, when GetMessageW returns 0 for WM_QUIT, or when
    // it returns -1 on error.
    while (!State().open.empty() && GetMessageW(&message, nullptr, 0, 0) > 0) {
        Dispatch(message);
        ReleaseClosedWindows();
    }
    ReleaseClosedWindows();
    // The list is emptied before any procedure runs, so a procedure registered meanwhile goes into
    // the new list and is not run here.
    auto procedures = std::exchange(State().exitProcedures, {});
    for (auto& procedure : procedures) procedure();
}

void ProcessPendingEvents() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // PeekMessageW has already taken WM_QUIT off the queue; posting it again with the same
            // code lets GetMessageW in RunMessageLoop end the loop.
            PostQuitMessage(static_cast<int>(message.wParam));  // leave it for the loop
            break;
        }
        Dispatch(message);
    }
    ReleaseClosedWindows();
}

// While any HandlerScope lives, closed windows are kept.
HandlerScope::HandlerScope() { ++State().handlerDepth; }
HandlerScope::~HandlerScope() { --State().handlerDepth; }

}  // namespace morvane::ui
