#include "ui/toolkit/mark_region.h"

#include <commctrl.h>

#include <algorithm>

namespace morvane::ui {

void ConfineToMarkAndCaption(HWND button) {
    RECT client;
    GetClientRect(button, &client);
    // Width 0 asks for the size of mark and caption on one line.
    SIZE ideal{};
    if (!SendMessageW(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)) || ideal.cx <= 0 ||
        ideal.cy <= 0) {
        SetWindowRgn(button, nullptr, TRUE);
        return;
    }
    // Mark and caption stand centred on the button's height; a pixel more
    // above and below keeps the focus frame.
    const LONG width = std::min(ideal.cx, client.right);
    const LONG height = std::min(ideal.cy + 2, client.bottom);
    const LONG top = (client.bottom - height) / 2;
    HRGN region = CreateRectRgn(0, top, width, top + height);
    if (!SetWindowRgn(button, region, TRUE)) DeleteObject(region);
}

}  // namespace morvane::ui
