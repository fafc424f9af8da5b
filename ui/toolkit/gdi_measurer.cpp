/*
 * Measures glyph widths and line height for the text box's layout through a memory device context
 * that GdiMeasurer owns from construction to destruction. setFont selects the font, or the system
 * font for null, into that context and caches its cell height and average character width.
 * measureBlock, measureCodePoint and tabStop fall back to that average width whenever GDI cannot
 * measure.
 */
#include "ui/toolkit/gdi_measurer.h"

#include <algorithm>

namespace morvane::ui {

GdiMeasurer::GdiMeasurer() : dc_(CreateCompatibleDC(nullptr)) { setFont(nullptr); }

GdiMeasurer::~GdiMeasurer() {
    // Puts back the object the context held when it was created, which the first setFont call
    // recorded, so the last selected font is not left selected in the context being deleted.
    if (original_) SelectObject(dc_, original_);
    DeleteDC(dc_);
}

void GdiMeasurer::setFont(HFONT font) {
    font_ = font;
    HGDIOBJ previous = SelectObject(dc_, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    // Only the first selection, made by the constructor, records the context's own object; later
    // calls return fonts this class selected.
    if (!original_) original_ = previous;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc_, &metrics);
    // Both values are kept at least 1 even when GetTextMetricsW fails and leaves the zeroed
    // metrics.
    lineHeight_ = std::max<int>(metrics.tmHeight, 1);
    averageWidth_ = std::max<int>(metrics.tmAveCharWidth, 1);
}

void GdiMeasurer::measureBlock(char16_t first, std::span<int, 256> widths) {
    // Fills with the average first, so a failed GetCharWidth32W still leaves usable widths.
    std::fill(widths.begin(), widths.end(), averageWidth_);
    INT measured[256];
    if (GetCharWidth32W(dc_, first, first + 255u, measured)) std::copy(measured, measured + 256, widths.begin());
}

int GdiMeasurer::measureCodePoint(char32_t codePoint) {
    const char32_t offset = codePoint - 0x10000;
    // Splits a code point above U+FFFF into its UTF-16 surrogate pair: U+1F600 gives offset
    // 0xF600, so 0xD83D and 0xDE00.
    const wchar_t pair[2] = {static_cast<wchar_t>(0xD800 + (offset >> 10)), static_cast<wchar_t>(0xDC00 + (offset & 0x3FF))};
    SIZE size{};
    return GetTextExtentPoint32W(dc_, pair, 2, &size) ? size.cx : averageWidth_ * 2;
}

// Tab stops every eight average characters, as in the system's edit boxes.
int GdiMeasurer::tabStop() { return averageWidth_ * 8; }

}  // namespace morvane::ui
