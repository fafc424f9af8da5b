// The character counts a box reports (the whole text, the text before a
// place, a selection), kept up to date edit by edit instead of counted
// again: the whole text's count changes by what an edit took out and put in,
// and a count up to a place starts from the nearest place counted before, so
// asking again for the same place costs nothing and asking for a nearby one
// costs the walk between the two.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace morvane::ui {

// Characters as the box shows them: every UTF-16 unit is one, except that a
// surrogate pair is one character together; a CR LF line break is two. Spaces
// are the U+0020 among them, the ones that removing spaces takes out.
struct CharacterTally {
    std::size_t characters = 0;
    std::size_t spaces = 0;

    CharacterTally& operator+=(const CharacterTally& other);
    CharacterTally& operator-=(const CharacterTally& other);
    bool operator==(const CharacterTally&) const = default;
};

// The tally of units [begin, end) of text, the unit before begin deciding
// whether a low surrogate at begin ends a pair.
CharacterTally TallyOf(std::u16string_view text, std::size_t begin, std::size_t end);

class TextCounts {
public:
    explicit TextCounts(const std::u16string& text) : text_(text) {}
    TextCounts(const TextCounts&) = delete;
    TextCounts& operator=(const TextCounts&) = delete;

    // The text was replaced as a whole: counted again in one pass when first
    // asked, or given the count its writer made on the way.
    void reset();
    void reset(const CharacterTally& whole);
    // In the text, the units removed at position were replaced by inserted
    // units (the text already holds them).
    void noteEdit(std::size_t position, std::u16string_view removed, std::size_t inserted);

    const CharacterTally& whole();
    // Units [0, index); an index past the end counts the whole text.
    CharacterTally before(std::size_t index);
    CharacterTally between(std::size_t begin, std::size_t end);

private:
    // A place counted before, with the tally of the text ahead of it.
    struct Mark {
        std::size_t index = 0;
        CharacterTally before;
        unsigned long long lastUse = 0;
    };

    const std::u16string& text_;
    CharacterTally whole_;
    bool wholeKnown_ = true;  // of the empty text
    // Two marks, so that a selection's start and end are both kept.
    std::array<Mark, 2> marks_{};
    unsigned long long uses_ = 0;
};

}  // namespace morvane::ui
