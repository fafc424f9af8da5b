/*
 * Fills the caches of AdvanceWidths on first use: one measurer call per 256-unit block, one per
 * code point outside the basic plane, and one for the tab stop. clear empties all three, so the
 * next look-ups measure again.
 */
#include "ui/textbox/advance_widths.h"

#include <algorithm>

namespace morvane::ui {

const AdvanceWidths::Block& AdvanceWidths::load(unsigned blockIndex) {
    auto block = std::make_unique<Block>();
    measurer_.measureBlock(static_cast<char16_t>(blockIndex << 8), *block);
    for (int& width : *block) width = std::max(width, 0);
    blocks_[blockIndex] = std::move(block);
    return *blocks_[blockIndex];
}

int AdvanceWidths::codePoint(char32_t codePoint) {
    const auto found = codePoints_.find(codePoint);
    if (found != codePoints_.end()) return found->second;
    const int width = std::max(measurer_.measureCodePoint(codePoint), 0);
    codePoints_.emplace(codePoint, width);
    return width;
}

int AdvanceWidths::tab(std::int64_t x) {
    if (tabStop_ == 0) tabStop_ = std::max(measurer_.tabStop(), 1);
    // With a stop of 64, a tab at x 70 is 58 wide and ends at 128.
    return static_cast<int>(tabStop_ - x % tabStop_);
}

void AdvanceWidths::clear() {
    for (auto& block : blocks_) block.reset();
    codePoints_.clear();
    tabStop_ = 0;
}

}  // namespace morvane::ui
