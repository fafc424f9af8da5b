#include "ui/textbox/text_counts.h"

#include <algorithm>
#include <cstdint>

#include "ui/textbox/text_units.h"

namespace morvane::ui {
namespace {

// The tally of units that follow previous (0: nothing before them). Each
// unit is looked at with the one before it, and the sums are kept in 16 bits
// over blocks short enough for them, so the loop runs in eight lanes at once.
CharacterTally TallyAfter(char16_t previous, std::u16string_view units) {
    if (units.empty()) return {};
    std::size_t pairEnds = IsLowSurrogate(units[0]) && IsHighSurrogate(previous);
    std::size_t spaces = units[0] == u' ';
    constexpr std::size_t kBlock = 0xFFFF;
    for (std::size_t from = 1; from < units.size(); from += kBlock) {
        const std::size_t to = std::min(units.size(), from + kBlock);
        std::uint16_t blockPairEnds = 0;
        std::uint16_t blockSpaces = 0;
        for (std::size_t i = from; i < to; ++i) {
            // Both operands read, no branch between them.
            const unsigned pairEnd =
                static_cast<unsigned>(IsLowSurrogate(units[i])) & static_cast<unsigned>(IsHighSurrogate(units[i - 1]));
            blockPairEnds = static_cast<std::uint16_t>(blockPairEnds + pairEnd);
            blockSpaces = static_cast<std::uint16_t>(blockSpaces + (units[i] == u' '));
        }
        pairEnds += blockPairEnds;
        spaces += blockSpaces;
    }
    return {units.size() - pairEnds, spaces};
}

std::size_t Distance(std::size_t a, std::size_t b) { return a < b ? b - a : a - b; }

}  // namespace

CharacterTally& CharacterTally::operator+=(const CharacterTally& other) {
    characters += other.characters;
    spaces += other.spaces;
    return *this;
}

CharacterTally& CharacterTally::operator-=(const CharacterTally& other) {
    characters -= other.characters;
    spaces -= other.spaces;
    return *this;
}

CharacterTally TallyOf(std::u16string_view text, std::size_t begin, std::size_t end) {
    end = std::min(end, text.size());
    if (begin >= end) return {};
    return TallyAfter(begin > 0 ? text[begin - 1] : u'\0', text.substr(begin, end - begin));
}

void TextCounts::reset() {
    wholeKnown_ = false;
    marks_ = {};
}

void TextCounts::reset(const CharacterTally& whole) {
    whole_ = whole;
    wholeKnown_ = true;
    marks_ = {};
}

const CharacterTally& TextCounts::whole() {
    if (!wholeKnown_) {
        whole_ = TallyOf(text_, 0, text_.size());
        wholeKnown_ = true;
    }
    return whole_;
}

void TextCounts::noteEdit(std::size_t position, std::u16string_view removed, std::size_t inserted) {
    // The edit changes the count of its own units and of the one after it,
    // whose pair may have been made or broken.
    const char16_t previous = position > 0 ? text_[position - 1] : u'\0';
    const std::size_t next = position + inserted;  // the unit after the edit, in the new text
    const std::u16string_view put(text_.data() + position, inserted);
    CharacterTally old = TallyAfter(previous, removed);
    CharacterTally now = TallyAfter(previous, put);
    if (next < text_.size()) {
        const std::u16string_view after(text_.data() + next, 1);
        old += TallyAfter(removed.empty() ? previous : removed.back(), after);
        now += TallyAfter(inserted == 0 ? previous : put.back(), after);
    }
    if (wholeKnown_) {
        whole_ += now;
        whole_ -= old;
    }
    for (Mark& mark : marks_) {
        if (mark.index <= position) continue;
        if (mark.index > position + removed.size()) {
            mark.index = mark.index - removed.size() + inserted;
            mark.before += now;
            mark.before -= old;
        } else {  // inside what was removed: back to where the edit starts
            mark.before -= TallyAfter(previous, removed.substr(0, mark.index - position));
            mark.index = position;
        }
    }
}

CharacterTally TextCounts::before(std::size_t index) {
    index = std::min(index, text_.size());
    // Walk from the nearest place whose count is known: a mark, the start or the end.
    Mark* nearest = nullptr;
    Mark start{0, {}, 0};
    Mark end{text_.size(), {}, 0};
    const bool fromEnd = wholeKnown_ && Distance(index, text_.size()) < Distance(index, 0);
    if (fromEnd) end.before = whole_;
    const Mark* from = fromEnd ? &end : &start;
    for (Mark& mark : marks_) {
        if (Distance(index, mark.index) < Distance(index, from->index)) {
            from = &mark;
            nearest = &mark;
        }
    }
    CharacterTally tally = from->before;
    if (from->index <= index) {
        tally += TallyOf(text_, from->index, index);
    } else {
        tally -= TallyOf(text_, index, from->index);
    }
    // The mark walked from moves along; otherwise the one used least recently is taken.
    Mark& kept = nearest ? *nearest
                         : *std::min_element(marks_.begin(), marks_.end(),
                                             [](const Mark& a, const Mark& b) { return a.lastUse < b.lastUse; });
    kept = {index, tally, ++uses_};
    return tally;
}

CharacterTally TextCounts::between(std::size_t begin, std::size_t end) {
    CharacterTally tally = before(std::max(begin, end));
    tally -= before(std::min(begin, end));
    return tally;
}

}  // namespace morvane::ui
