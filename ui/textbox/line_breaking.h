// Where a line of a text box ends: after a space when one fits, otherwise at
// the last character that fits; CR LF always ends a line. Spaces at the end of
// a line hang past the right edge instead of starting a line of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/textbox/advance_widths.h"

namespace morvane::ui {

enum class LineBreaks {
    Wrap,      // at CR LF and where the width is full
    HardOnly,  // at CR LF only
    None,      // the whole text is one line
};

struct LineRule {
    LineBreaks breaks = LineBreaks::Wrap;
    int width = 0;  // pixels available to a line; used by Wrap
};

inline constexpr std::size_t kRunsToEnd = static_cast<std::size_t>(-1);

// The start of the line after the one that starts at start, or kRunsToEnd
// when that line reaches the end of the text. A text that ends in CR LF has
// an empty last line, starting at its end.
std::size_t NextLineStart(std::u16string_view text, std::size_t start, const LineRule& rule, AdvanceWidths& widths);

// Width of the character at index drawn x pixels into its line; length gets
// how many code units it takes. A line break (CR LF) has no width.
int AdvanceAt(std::u16string_view text, std::size_t index, std::int64_t x, AdvanceWidths& widths, std::size_t& length);

// Pixels from the line's start to index (both in the same line).
std::int64_t XOfIndex(std::u16string_view text, std::size_t lineStart, std::size_t index, AdvanceWidths& widths);

// The character boundary in [lineStart, contentEnd] nearest to x, or with
// nearest false the start of the character that x falls on.
std::size_t IndexAtX(std::u16string_view text, std::size_t lineStart, std::size_t contentEnd, std::int64_t x,
                     AdvanceWidths& widths, bool nearest = true);

}  // namespace morvane::ui
