/*
 * Sorts UTF-16 units into blanks, word characters, punctuation and line breaks, and finds word
 * edges as runs of one class. Each unit is classed on its own: a non-ASCII unit outside the
 * punctuation table, a surrogate included, counts as a word character. WordRight and WordLeft
 * cross one run plus neighbouring blanks, and stop at a line break after one unit or one CR LF.
 * WordAt widens the run around one unit.
 */
#include "ui/textbox/word_boundaries.h"

#include "ui/textbox/text_units.h"

namespace morvane::ui {
namespace {

struct Range {
    char16_t first;
    char16_t last;
};

// Punctuation outside ASCII: general punctuation, CJK symbols and the
// full-width forms of ASCII punctuation.
constexpr Range kPunctuation[] = {
    {0x00A1, 0x00BF}, {0x00D7, 0x00D7}, {0x00F7, 0x00F7}, {0x2010, 0x2027}, {0x2030, 0x205E},
    {0x3001, 0x3003}, {0x3008, 0x3011}, {0x3014, 0x301F}, {0xFE30, 0xFE4F}, {0xFF01, 0xFF0F},
    {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF65},
};

bool IsAsciiWord(char16_t unit) {
    return (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') ||
           unit == u'_';
}

}  // namespace

CharClass ClassOf(char16_t unit) {
    // U+3000 is a blank, like space and tab.
    if (unit == u' ' || unit == u'\t' || unit == 0x3000) return CharClass::Blank;
    if (unit == u'\r' || unit == u'\n') return CharClass::LineBreak;
    // Letters, digits and underscore are word units; every other ASCII unit left here, control
    // units included, is punctuation.
    if (unit < 0x80) return IsAsciiWord(unit) ? CharClass::Word : CharClass::Punctuation;
    for (const Range& range : kPunctuation) {
        if (unit >= range.first && unit <= range.last) return CharClass::Punctuation;
    }
    return CharClass::Word;
}

std::size_t WordRight(std::u16string_view text, std::size_t index) {
    if (index >= text.size()) return text.size();
    const CharClass run = ClassOf(text[index]);
    // From the CR of a CR LF this gives index + 2, from a lone LF index + 1, and no blanks after
    // it are skipped.
    if (run == CharClass::LineBreak) return NextUnit(text, index);
    // Starting on blanks only skips them: in "foo  bar", both index 0 and index 3 give 5.
    if (run != CharClass::Blank) {
        while (index < text.size() && ClassOf(text[index]) == run) ++index;
    }
    while (index < text.size() && ClassOf(text[index]) == CharClass::Blank) ++index;
    return index;
}

std::size_t WordLeft(std::u16string_view text, std::size_t index) {
    if (index > text.size()) index = text.size();
    while (index > 0 && ClassOf(text[index - 1]) == CharClass::Blank) --index;
    if (index == 0) return 0;
    const CharClass run = ClassOf(text[index - 1]);
    // A CR LF before index is stepped back over as one unit.
    if (run == CharClass::LineBreak) return PreviousUnit(text, index);
    while (index > 0 && ClassOf(text[index - 1]) == run) --index;
    return index;
}

Span WordAt(std::u16string_view text, std::size_t index) {
    if (text.empty()) return {};
    // An index at or past the end picks the last unit; snapping then moves off a low surrogate or
    // the LF of a CR LF.
    if (index >= text.size()) index = text.size() - 1;
    index = SnapToUnit(text, index);
    const CharClass run = ClassOf(text[index]);
    // A line break is a span on its own and never joins its neighbours.
    if (run == CharClass::LineBreak) return {index, NextUnit(text, index)};
    // In "a.b", index 1 gives {1, 2}.
    Span span{index, index};
    while (span.begin > 0 && ClassOf(text[span.begin - 1]) == run) --span.begin;
    while (span.end < text.size() && ClassOf(text[span.end]) == run) ++span.end;
    return span;
}

}  // namespace morvane::ui
