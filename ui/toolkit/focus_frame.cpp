#include "ui/toolkit/focus_frame.h"

#include <algorithm>
#include <string>

namespace morvane::ui {

bool ShowsFocus(HWND control) {
    return control && GetFocus() == control && (SendMessageW(control, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) == 0;
}

void DrawFocusFrameAroundText(HWND label) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(label)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(label, text.data(), static_cast<int>(text.size()))));
    RECT client;
    GetClientRect(label, &client);
    HDC dc = GetDC(label);
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    RECT extent = client;
    const bool singleLine = (GetWindowLongW(label, GWL_STYLE) & SS_TYPEMASK) == SS_LEFTNOWORDWRAP;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent,
              DT_CALCRECT | DT_NOPREFIX | (singleLine ? DT_SINGLELINE : DT_WORDBREAK));
    // A pixel outside the text, kept inside the label.
    const RECT frame{std::max(client.left, extent.left - 1), std::max(client.top, extent.top - 1),
                     std::min(client.right, extent.right + 1), std::min(client.bottom, extent.bottom + 1)};
    // Dotted like the system's focus frame, but drawn rather than inverted, so
    // that painting the label again never takes it away.
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    for (LONG x = frame.left; x < frame.right; x += 2) {
        SetPixel(dc, x, frame.top, ink);
        SetPixel(dc, x, frame.bottom - 1, ink);
    }
    for (LONG y = frame.top; y < frame.bottom; y += 2) {
        SetPixel(dc, frame.left, y, ink);
        SetPixel(dc, frame.right - 1, y, ink);
    }
    SelectObject(dc, previous);
    ReleaseDC(label, dc);
}

}  // namespace morvane::ui
