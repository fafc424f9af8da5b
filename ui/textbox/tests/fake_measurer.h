// Glyph widths for tests: fixed by character class, so expected line breaks
// can be worked out by hand.
#pragma once

#include <span>

#include "ui/textbox/advance_widths.h"

namespace morvane::ui::testing {

class FakeMeasurer final : public GlyphMeasurer {
public:
    static constexpr int kLatin = 10;
    static constexpr int kSpace = 5;
    static constexpr int kWide = 20;        // Chinese characters and other units from U+0100 on
    static constexpr int kAstral = 30;      // characters outside the basic plane
    static constexpr int kTabStop = 40;

    static int WidthOf(char16_t unit) {
        if (unit == u' ') return kSpace;
        if (unit < 0x100) return kLatin;
        return kWide;
    }

    void measureBlock(char16_t first, std::span<int, 256> widths) override {
        ++blocksMeasured;
        for (int i = 0; i < 256; ++i) widths[static_cast<std::size_t>(i)] = WidthOf(static_cast<char16_t>(first + i));
    }
    int measureCodePoint(char32_t) override { return kAstral; }
    int tabStop() override { return kTabStop; }

    int blocksMeasured = 0;
};

}  // namespace morvane::ui::testing
