/*
 * Finds where the visual lines of a text end and converts between unit indices and pixel offsets
 * within a line. AdvanceAt is the one measure the other functions share: it gives a character's
 * width and how many units it spans, so CR LF and surrogate pairs are always stepped over as
 * single characters. NextLineStart walks a line, adding up widths until the room is full, and
 * remembers the last place after a blank so that an overflowing word moves to the next line whole.
 */
#include "ui/textbox/line_breaking.h"

#include "ui/textbox/text_units.h"

namespace morvane::ui {
namespace {

bool IsBlank(char16_t unit) { return unit == u' ' || unit == u'\t'; }

}  // namespace

int AdvanceAt(std::u16string_view text, std::size_t index, std::int64_t x, AdvanceWidths& widths,
              std::size_t& length) {
    const char16_t unit = text[index];
    length = 1;
    // A tab's width depends on where it starts, so it is measured at x and not read from a table.
    if (unit == u'\t') return widths.tab(x);
    if (IsLineBreakAt(text, index)) {
        length = 2;
        return 0;
    }
    if (IsPairAt(text, index)) {
        length = 2;
        // For example 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        const char32_t codePoint = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                   (static_cast<char32_t>(text[index + 1]) - 0xDC00);
        return widths.codePoint(codePoint);
    }
    return widths.unit(unit);
}

std::size_t NextLineStart(std::u16string_view text, std::size_t start, const LineRule& rule, AdvanceWidths& widths) {
    const std::size_t size = text.size();
    if (rule.breaks == LineBreaks::None) return kRunsToEnd;
    if (rule.breaks == LineBreaks::HardOnly) {
        // The loop stops one unit short of the end because a break needs two units; the next line
        // starts after the LF.
        for (std::size_t i = start; i + 1 < size; ++i) {
            if (IsLineBreakAt(text, i)) return i + 2;
        }
        return kRunsToEnd;
    }
    std::int64_t x = 0;
    std::size_t afterBlank = kRunsToEnd;  // where the line may break after a space
    std::size_t i = start;
    const std::int64_t room = rule.width;
    while (i < size) {
        const char16_t unit = text[i];
        // Most units stand for themselves: one table read, no look at their
        // neighbours. Tabs, CR and the other control units up to it, and
        // surrogates go the long way below.
        if (unit > u'\r' && (unit < 0xD800 || unit > 0xDFFF)) {
            const int advance = widths.unit(unit);
            const bool blank = unit == u' ';
            // i > start keeps at least one character on each line, so a character wider than the
            // room cannot stall the walk. A space never overflows; it hangs past the edge.
            if (x + advance > room && !blank && i > start) return afterBlank != kRunsToEnd ? afterBlank : i;
            afterBlank = blank ? i + 1 : afterBlank;
            x += advance;
            ++i;
            continue;
        }
        if (IsLineBreakAt(text, i)) return i + 2;
        std::size_t length = 1;
        const int advance = AdvanceAt(text, i, x, widths, length);
        // Tabs count as blanks here, so they also hang at a line's end and allow a break after
        // them.
        if (IsBlank(text[i])) {
            afterBlank = i + 1;
        } else if (x + advance > rule.width && i > start) {
            return afterBlank != kRunsToEnd ? afterBlank : i;
        }
        x += advance;
        i += length;
    }
    return kRunsToEnd;
}

std::int64_t XOfIndex(std::u16string_view text, std::size_t lineStart, std::size_t index, AdvanceWidths& widths) {
    std::int64_t x = 0;
    for (std::size_t i = lineStart; i < index && i < text.size();) {
        std::size_t length = 1;
        x += AdvanceAt(text, i, x, widths, length);
        i += length;
    }
    return x;
}

std::size_t IndexAtX(std::u16string_view text, std::size_t lineStart, std::size_t contentEnd, std::int64_t x,
                     AdvanceWidths& widths, bool nearest) {
    std::int64_t left = 0;
    std::size_t i = lineStart;
    while (i < contentEnd) {
        std::size_t length = 1;
        const int advance = AdvanceAt(text, i, left, widths, length);
        // With nearest, x in a character's left half gives that character's start. For an advance
        // of 9, (9 + 1) / 2 = 5, so x from left to left + 4 returns i.
        if (x < left + (nearest ? (advance + 1) / 2 : advance)) return i;
        left += advance;
        i += length;
    }
    return contentEnd;
}

}  // namespace morvane::ui
