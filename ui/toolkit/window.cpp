/*
 * Builds and runs a top-level window from a control table. Create registers the class, makes the
 * window on the primary monitor, resizes it for that monitor's DPI, creates each control and then
 * runs the table's created handler inside a handler scope. WindowProc finds the Window through the
 * pointer stored at WM_NCCREATE and passes messages to handle. handle offers each message to the
 * window extras first, then routes command, notification and timer messages to the control whose
 * id they carry. Control ids run from kFirstControlId in table order, so an id maps to its control
 * by subtraction, and fonts are cached per height and weight until the DPI changes.
 */
#include "ui/toolkit/window.h"

#include <commctrl.h>
#include <richedit.h>

#include <cstdio>
#include <cstdlib>

#include "ui/toolkit/application.h"
#include "ui/toolkit/codepage.h"
#include "ui/toolkit/dpi.h"
#include "ui/toolkit/text_box.h"
#include "ui/toolkit/user_command.h"
#include "ui/toolkit/keyboard_navigation.h"
#include "ui/toolkit/window_extras.h"

namespace morvane::ui {
namespace {

constexpr wchar_t kWindowClass[] = L"MorvaneWindow";
constexpr DWORD kFrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kFrameExStyle = 0;
constexpr int kFirstControlId = 100;
constexpr int kApplicationIcon = 1;

// Marks the face as found and returns 0, which stops the enumeration at the first match.
int CALLBACK NoteFaceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

// DEFAULT_CHARSET asks for the face in every character set; the copy leaves room for the
// terminator that the zeroed LOGFONTW supplies.
bool FaceInstalled(const wchar_t* face) {
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(query.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &query, NoteFaceFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

// Systems that list the face only under its English name still get it.
const wchar_t* TextFace() {
    // Decided once per process: the Chinese name is used when it is installed or when neither name
    // is found, the English name only when it alone is installed.
    static const wchar_t* face = FaceInstalled(L"微软雅黑") || !FaceInstalled(L"Microsoft YaHei") ? L"微软雅黑"
                                                                                                  : L"Microsoft YaHei";
    return face;
}

// The font is selected into the screen DC only to ask for one Chinese character's glyph index;
// with GGI_MARK_NONEXISTING_GLYPHS a missing glyph comes back as 0xFFFF, and the font is
// deselected before it is deleted.
bool CoversChinese(const LOGFONTW& description) {
    HFONT font = CreateFontIndirectW(&description);
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, font);
    WORD glyph = 0;
    GetGlyphIndicesW(screen, L"中", 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    DeleteObject(font);
    return glyph != 0xFFFF;
}

// The system's dialog font, in the Chinese face when it has no Chinese glyphs
// of its own, so captions never turn into boxes.
LOGFONTW DialogFont(UINT dpi) {
    LOGFONTW description = DialogFontForDpi(dpi);
    if (!CoversChinese(description)) {
        wcsncpy(description.lfFaceName, TextFace(), LF_FACESIZE - 1);
        description.lfCharSet = DEFAULT_CHARSET;
    }
    return description;
}

}  // namespace

bool Window::RegisterWindowClass() {
    // The static initializer runs the lambda once, so both classes are registered at most once and
    // every later call returns the first result, a failure included.
    static const bool registered = [] {
        if (!TextBox::RegisterWindowClass()) return false;
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kApplicationIcon));
        // The title bar's own size from the icon file, not a shrunken large one.
        windowClass.hIconSm = static_cast<HICON>(LoadImageW(windowClass.hInstance, MAKEINTRESOURCEW(kApplicationIcon),
                                                            IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                            GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    return registered;
}

// Controls are made in table order with consecutive ids, which controlById relies on; their
// windows are created later, in Create.
Window::Window(const WindowTable& table) : table_(table) {
    int id = kFirstControlId;
    for (const ControlRow& control : table.controls) controls_.push_back(std::make_unique<Control>(*this, control, id++));
}

// Clearing the user data first stops WindowProc from forwarding to this object while DestroyWindow
// sends its last messages.
Window::~Window() {
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    releaseFonts();
}

std::unique_ptr<Window> Window::Create(const WindowTable& table) {
    if (!RegisterWindowClass()) return nullptr;
    // The Window goes in as the creation parameter so WindowProc can attach it at WM_NCCREATE,
    // before CreateWindowExW returns.
    std::unique_ptr<Window> window(new Window(table));
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT screen = monitor.rcMonitor;
    // Created on the primary monitor first, so the DPI it reports is that monitor's.
    HWND hwnd = CreateWindowExW(kFrameExStyle, kWindowClass, WideFromUtf8(table.title).c_str(), kFrameStyle, screen.left,
                                screen.top, table.width, table.height, nullptr, nullptr, GetModuleHandleW(nullptr),
                                window.get());
    if (!hwnd) return nullptr;
    window->dpi_ = DpiOfWindow(hwnd);
    // The window is centred on the primary monitor: on a 1920-pixel-wide screen with left 0 and an
    // outer width of 800, x is (1920 - 800) / 2 = 560.
    const SIZE size = OuterSizeForDpi({table.width, table.height}, kFrameStyle, kFrameExStyle, window->dpi_);
    SetWindowPos(hwnd, nullptr, screen.left + (screen.right - screen.left - size.cx) / 2,
                 screen.top + (screen.bottom - screen.top - size.cy) / 2, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // Controls need the parent's handle and its DPI, so they are created only after the window is
    // sized.
    for (auto& control : window->controls_) control->create(hwnd, window->dpi_);
    PrepareWindowExtras(*window);
    if (table.created) {
        HandlerScope scope;
        table.created(*window);
    }
    // The created handler may have closed the window, which clears hwnd_ at WM_NCDESTROY; a closed
    // window is not shown.
    if (window->hwnd_) {
        ShowWindow(hwnd, SW_SHOWNORMAL);
        UpdateWindow(hwnd);
    }
    return window;
}

Control* Window::find(std::string_view name) {
    for (auto& control : controls_) {
        if (control->name() == name) return control.get();
    }
    return nullptr;
}

Control& Window::operator[](std::string_view name) {
    // Unlike find, a missing name prints the name to stderr and aborts the process.
    if (Control* control = find(name)) return *control;
    std::fprintf(stderr, "no control named %.*s\n", static_cast<int>(name.size()), name.data());
    std::abort();
}

Control* Window::controlById(int id) {
    // Undoes the constructor's numbering: id 100 is the first control, and any id outside the
    // table gives null.
    const int index = id - kFirstControlId;
    if (index < 0 || index >= static_cast<int>(controls_.size())) return nullptr;
    return controls_[static_cast<std::size_t>(index)].get();
}

Control* Window::controlByHwnd(HWND child) {
    for (auto& control : controls_) {
        // The null check keeps a control without a window from matching a null child handle.
        if (control->hwnd() && control->hwnd() == child) return control.get();
    }
    return nullptr;
}

HFONT Window::fontFor(const FontChoice& font) {
    for (const CachedFont& cached : fonts_) {
        // The cache key is height and boldness; a height of 0 takes the system dialog font for
        // this DPI and ignores bold in the font itself.
        if (cached.choice.height == font.height && cached.choice.bold == font.bold) return cached.font;
    }
    LOGFONTW description = DialogFont(dpi_);
    if (font.height != 0) {
        description = LOGFONTW{};
        // The height is scaled for the DPI and negated, which asks GDI for that character height
        // rather than a cell height.
        description.lfHeight = -ScaleForDpi(font.height, dpi_);
        description.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
        description.lfCharSet = DEFAULT_CHARSET;
        description.lfQuality = CLEARTYPE_QUALITY;
        wcsncpy(description.lfFaceName, TextFace(), LF_FACESIZE - 1);
    }
    HFONT created = CreateFontIndirectW(&description);
    // The window owns every cached font; releaseFonts or applyDpi deletes them.
    fonts_.push_back({font, created});
    return created;
}

void Window::releaseFonts() {
    for (const CachedFont& cached : fonts_) DeleteObject(cached.font);
    fonts_.clear();
}

void Window::applyDpi(UINT dpi, const RECT* suggested) {
    if (!hwnd_) return;
    dpi_ = dpi;
    const SIZE size = OuterSizeForDpi({table_.width, table_.height}, kFrameStyle, kFrameExStyle, dpi);
    RECT current;
    GetWindowRect(hwnd_, &current);
    // Only the suggested rectangle's position is used; the size always comes from the table.
    const RECT& at = suggested ? *suggested : current;
    SetWindowPos(hwnd_, nullptr, at.left, at.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // fonts_ is emptied first so fontFor builds fonts for the new DPI, and the old handles are
    // deleted only after every control's applyDpi has run.
    std::vector<CachedFont> previous = std::move(fonts_);
    fonts_.clear();
    for (auto& control : controls_) control->applyDpi(dpi);
    for (const CachedFont& cached : previous) DeleteObject(cached.font);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

LRESULT CALLBACK Window::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE carries the creation parameter, so storing the pointer here lets later messages
    // reach handle; messages before it, or after the user data is cleared, go to DefWindowProcW.
    if (message == WM_NCCREATE) {
        auto* window = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        window->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    auto* window = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!window) return DefWindowProcW(hwnd, message, wParam, lParam);
    return window->handle(message, wParam, lParam);
}

LRESULT Window::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = hwnd_;
    // When the extras claim a message, their result is returned and the switch is skipped.
    if (LRESULT result = 0; HandleWindowExtras(*this, message, wParam, lParam, &result)) return result;
    switch (message) {
        case WM_COMMAND:
            // A nonzero lParam means a child control sent the command; the low word holds its id
            // and the high word the notification code.
            if (Control* control = lParam ? controlById(LOWORD(wParam)) : nullptr) {
                const int code = HIWORD(wParam);
                switch (control->kind()) {
                    case ControlKind::EditBox:
                        control->onEditNotification(code);
                        break;
                    case ControlKind::Button:
                    case ControlKind::CheckBox:
                        if (code == BN_CLICKED) control->onClicked();
                        break;
                    case ControlKind::RadioButton:
                        // A radio button reports the second click of a double click on its own.
                        // Some systems also report a click when Tab merely brings the focus to it.
                        if ((code == BN_CLICKED || code == BN_DOUBLECLICKED) && !MovingFocusByKeyboard()) {
                            control->onClicked();
                        }
                        break;
                    default:
                        break;
                }
                return 0;
            }
            break;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            // Only edit boxes' selection changes are handled here; other notifications fall
            // through to DefWindowProcW.
            if (Control* control = header ? controlById(static_cast<int>(header->idFrom)) : nullptr;
                control && control->kind() == ControlKind::EditBox && header->code == EN_SELCHANGE) {
                control->onSelectionNotification();
                return 0;
            }
            break;
        }
        case WM_TIMER:
            // Timer ids are control ids; a tick runs as no user's command, so its writes to edit
            // boxes start a new history.
            if (Control* timer = controlById(static_cast<int>(wParam)); timer && timer->kind() == ControlKind::Timer) {
                if (timer->row().handlers.tick) {
                    HandlerScope scope;
                    UserCommandScope derived(false);
                    timer->row().handlers.tick(*this);
                }
                // A timer without a tick handler still has its message consumed.
                return 0;
            }
            break;
        case WM_CTLCOLORSTATIC:
            // Labels get black text over a null brush, so the parent's background shows through
            // them.
            if (Control* label = controlByHwnd(reinterpret_cast<HWND>(lParam));
                label && label->kind() == ControlKind::Label) {
                HDC dc = reinterpret_cast<HDC>(wParam);
                SetTextColor(dc, RGB(0, 0, 0));
                SetBkMode(dc, TRANSPARENT);
                return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
            }
            break;
        case WM_CTLCOLOREDIT:
            // Any child control of this window gets black on white; TextBox::paint sends this
            // message to its parent, so text boxes use the same colours.
            if (controlByHwnd(reinterpret_cast<HWND>(lParam))) {
                HDC dc = reinterpret_cast<HDC>(wParam);
                SetTextColor(dc, RGB(0, 0, 0));
                SetBkColor(dc, RGB(255, 255, 255));
                return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
            }
            break;
        case WM_NEXTDLGCTL:
            // A control asks for the next (or previous) one, as in a dialog.
            if (LOWORD(lParam) == FALSE) {
                MoveFocusInTabOrder(*this, wParam != 0);
                return 0;
            }
            break;
        case WM_DPICHANGED:
            // The new DPI is in wParam's low word; lParam is the system's suggested window
            // rectangle.
            applyDpi(LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_CLOSE:
            // The closed handler runs later, from WM_DESTROY in the extras.
            DestroyWindow(hwnd);
            return 0;
        case WM_NCDESTROY: {
            // Default processing runs while the window is still attached; then every handle is
            // cleared so isOpen reports false. NoteWindowClosed comes last because it may destroy
            // this object, and no member is touched after it.
            const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            hwnd_ = nullptr;
            for (auto& control : controls_) control->hwnd_ = nullptr;
            NoteWindowClosed(*this);  // may release this window
            return result;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace morvane::ui
