// Glyph widths of a font as GDI lays it out, for the text box's layout.
#pragma once

#include <windows.h>

#include <span>

#include "ui/textbox/advance_widths.h"

namespace morvane::ui {

class GdiMeasurer final : public GlyphMeasurer {
public:
    GdiMeasurer();
    ~GdiMeasurer() override;
    GdiMeasurer(const GdiMeasurer&) = delete;
    GdiMeasurer& operator=(const GdiMeasurer&) = delete;

    // Measures with this font from now on (null: the system font).
    void setFont(HFONT font);
    HFONT font() const { return font_; }
    // The font's line height in pixels (its cell height).
    int lineHeight() const { return lineHeight_; }

    void measureBlock(char16_t first, std::span<int, 256> widths) override;
    int measureCodePoint(char32_t codePoint) override;
    int tabStop() override;

private:
    HDC dc_;
    HFONT font_ = nullptr;
    HGDIOBJ original_ = nullptr;
    int lineHeight_ = 16;
    int averageWidth_ = 8;
};

}  // namespace morvane::ui
