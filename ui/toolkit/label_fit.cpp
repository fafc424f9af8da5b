#include "ui/toolkit/label_fit.h"

#include <algorithm>
#include <string>

namespace morvane::ui {
namespace {

constexpr wchar_t kCondensedFontProperty[] = L"Morvane.CondensedLabelFont";

// The label owns its condensed font: the one it had is released once the label
// no longer draws with it, and the last one goes with the label
// (ReleaseCondensedFont).
void UseFont(HWND label, HFONT font, bool condensed) {
    if (reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)) == font) return;
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (auto previous = static_cast<HFONT>(RemovePropW(label, kCondensedFontProperty))) DeleteObject(previous);
    if (condensed) SetPropW(label, kCondensedFontProperty, font);
}

int TextWidth(HWND label, HFONT font) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(label)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(label, text.data(), static_cast<int>(text.size()))));
    HDC dc = GetDC(label);
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(label, dc);
    return size.cx;
}

// The same face, height and weight with letters narrow enough for the text to
// fit the room; null when no width fits.
HFONT CondensedFont(HWND label, HFONT font, int natural, int room) {
    LOGFONTW description{};
    GetObjectW(font, sizeof description, &description);
    HDC dc = GetDC(label);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(label, dc);
    for (LONG width = MulDiv(metrics.tmAveCharWidth, room, natural); width > 0; --width) {
        description.lfWidth = width;
        HFONT candidate = CreateFontIndirectW(&description);
        if (candidate && TextWidth(label, candidate) <= room) return candidate;
        if (candidate) DeleteObject(candidate);
    }
    return nullptr;
}

}  // namespace

void FitCentredLabel(HWND label, HFONT font, const RECT& place, std::span<const RECT> others) {
    // Twice the centre, so that odd widths stay exact.
    const LONG centre2 = place.left + place.right;
    RECT client;
    GetClientRect(GetParent(label), &client);
    LONG left = client.left;
    LONG right = client.right;
    for (const RECT& other : others) {
        if (other.bottom <= place.top || other.top >= place.bottom) continue;  // not beside the label
        if (other.right <= place.left) left = std::max(left, other.right);
        if (other.left >= place.right) right = std::min(right, other.left);
    }
    const LONG placeWidth = place.right - place.left;
    // As wide as the nearer side allows on both sides, never narrower than its place.
    const LONG room = std::max(placeWidth, std::min(centre2 - 2 * left, 2 * right - centre2));

    const int natural = TextWidth(label, font);
    HFONT condensed = natural > room ? CondensedFont(label, font, natural, room) : nullptr;
    LONG width = std::clamp<LONG>(condensed ? room : natural, placeWidth, room);
    if ((centre2 - width) % 2 != 0) width += width < room ? 1 : -1;
    UseFont(label, condensed ? condensed : font, condensed != nullptr);
    // A count that keeps its width (most keystrokes) leaves the label where it is.
    RECT now;
    GetWindowRect(label, &now);
    MapWindowPoints(nullptr, GetParent(label), reinterpret_cast<POINT*>(&now), 2);
    const RECT wanted{(centre2 - width) / 2, place.top, (centre2 - width) / 2 + width, place.bottom};
    if (!EqualRect(&now, &wanted)) MoveWindow(label, wanted.left, wanted.top, width, place.bottom - place.top, TRUE);
}

void ReleaseCondensedFont(HWND label) {
    if (auto font = static_cast<HFONT>(RemovePropW(label, kCondensedFontProperty))) DeleteObject(font);
}

}  // namespace morvane::ui
