// Advance widths of characters in pixels, measured once per character and then
// kept, so wrapping a long text costs one table look-up per character.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>

namespace morvane::ui {

// What the window system measures for the box's font.
class GlyphMeasurer {
public:
    virtual ~GlyphMeasurer() = default;
    // Widths of the 256 code units first .. first + 255, asked for as one block.
    virtual void measureBlock(char16_t first, std::span<int, 256> widths) = 0;
    // Width of a character outside the basic plane (written as a surrogate pair).
    virtual int measureCodePoint(char32_t codePoint) = 0;
    // Distance between tab stops; at least 1.
    virtual int tabStop() = 0;
};

class AdvanceWidths {
public:
    explicit AdvanceWidths(GlyphMeasurer& measurer) : measurer_(measurer) {}

    int unit(char16_t unit) {
        const Block* block = blocks_[unit >> 8].get();
        if (!block) block = &load(unit >> 8);
        return (*block)[unit & 0xFF];
    }
    int codePoint(char32_t codePoint);
    // Width of a tab that starts x pixels into its line: up to the next stop.
    int tab(std::int64_t x);

    // Forgets every width, for a new font.
    void clear();

private:
    using Block = std::array<int, 256>;
    const Block& load(unsigned blockIndex);

    GlyphMeasurer& measurer_;
    std::array<std::unique_ptr<Block>, 256> blocks_;
    std::unordered_map<char32_t, int> codePoints_;
    int tabStop_ = 0;
};

}  // namespace morvane::ui
