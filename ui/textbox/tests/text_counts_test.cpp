// The character counts a box keeps through edits equal a count of the whole
// text made afresh, wherever the edits and the questions fall.
#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <random>
#include <string>

#include "ui/textbox/text_counts.h"

namespace morvane::ui {

void PrintTo(const CharacterTally& tally, std::ostream* out) {
    *out << tally.characters << " characters, " << tally.spaces << " spaces";
}

namespace {

TEST(TextCounts, CountCharactersAsShownAndTheSpacesAmongThem) {
    struct Case {
        std::u16string text;
        std::size_t index;
        CharacterTally before;
        CharacterTally whole;
    };
    const Case cases[] = {
        {u"", 0, {0, 0}, {0, 0}},
        {u"a b", 2, {2, 1}, {3, 1}},
        {u"中 文", 3, {3, 1}, {3, 1}},
        {u"  \t", 3, {3, 2}, {3, 2}},
        {u"\u3000x", 2, {2, 0}, {2, 0}},              // a full-width space is no space to remove
        {u"a\r\nb", 3, {3, 0}, {4, 0}},               // a line break is two, as its bytes are
        {u"a\U0001F600b", 3, {2, 0}, {3, 0}},         // a pair is one character
        {u"a\U0001F600b", 2, {2, 0}, {3, 0}},         // up to the middle of a pair: its first half counts
        {u"\xDE00\xD83D", 2, {2, 0}, {2, 0}},         // low before high: two lone halves
        {u"\xD83D\xD83D\xDE00", 3, {2, 0}, {2, 0}},   // a lone high, then a pair
        {u"x y", 99, {3, 1}, {3, 1}},                 // past the end: the whole text
    };
    for (const Case& c : cases) {
        std::u16string text = c.text;
        TextCounts counts(text);
        counts.reset();
        EXPECT_EQ(counts.whole(), c.whole) << c.index;
        EXPECT_EQ(counts.before(c.index), c.before) << c.index;
        EXPECT_EQ(TallyOf(text, 0, c.index), c.before) << c.index;
        EXPECT_EQ(counts.between(c.index, 0), c.before) << c.index;  // either order
    }
}

// A long text is counted in blocks: pairs and spaces on both sides of every
// edge between blocks, and more spaces than one block's sum could hold, count
// as a walk unit by unit counts them.
TEST(TextCounts, LongTextsCountAcrossTheBlocksTheyAreCountedIn) {
    for (const std::size_t edge : {std::size_t{0xFFFF}, std::size_t{0x10000}, std::size_t{0x1FFFE}}) {
        for (const std::size_t shift : {0u, 1u, 2u}) {
            std::u16string text(0x30000, u' ');
            for (std::size_t at = edge - 3; at < edge + 3; at += 2) {
                text[at + shift] = u'\xD83D';
                text[at + shift + 1] = u'\xDE00';
            }
            text[edge + 8] = u'\xDE00';  // a low half alone
            std::size_t characters = 0;
            std::size_t spaces = 0;
            for (std::size_t i = 0; i < text.size(); ++i) {
                characters += !(i > 0 && text[i] == u'\xDE00' && text[i - 1] == u'\xD83D');
                spaces += text[i] == u' ';
            }
            TextCounts counts(text);
            counts.reset();
            EXPECT_EQ(counts.whole(), (CharacterTally{characters, spaces})) << edge << " " << shift;
            EXPECT_EQ(TallyOf(text, 1, text.size()), (CharacterTally{characters - 1, spaces - 1})) << edge;
        }
    }
}

// Each edit is made on the text and told to the counts, which are then
// asked at every place and checked against a fresh count.
struct Edit {
    std::size_t position;
    std::size_t removed;
    std::u16string inserted;
};

void ApplyEdit(std::u16string& text, TextCounts& counts, const Edit& edit) {
    const std::u16string removed = text.substr(edit.position, edit.removed);
    text.replace(edit.position, edit.removed, edit.inserted);
    counts.noteEdit(edit.position, removed, edit.inserted.size());
}

::testing::AssertionResult AgreesWithAFreshCount(std::u16string_view text, TextCounts& counts) {
    if (!(counts.whole() == TallyOf(text, 0, text.size()))) return ::testing::AssertionFailure() << "whole text";
    for (std::size_t index = 0; index <= text.size(); ++index) {
        if (!(counts.before(index) == TallyOf(text, 0, index)))
            return ::testing::AssertionFailure() << "before " << index;
    }
    return ::testing::AssertionSuccess();
}

TEST(TextCounts, EditsThatMakeOrBreakPairsChangeTheCountsAroundThem) {
    struct Case {
        const char* what;
        std::u16string text;
        Edit edit;
        CharacterTally whole;
    };
    const Case cases[] = {
        {"a high half before a lone low one", u"a\xDE00", {1, 0, u"\xD83D"}, {2, 0}},
        {"a low half after a lone high one", u"\xD83Dz", {1, 0, u"\xDE00"}, {2, 0}},
        {"the unit between two halves removed", u"\xD83D \xDE00", {1, 1, u""}, {1, 0}},
        {"a space put between a pair's halves", u"\U0001F600", {1, 0, u" "}, {3, 1}},
        {"a pair's high half replaced", u"\U0001F600b", {0, 1, u"x"}, {3, 0}},
        {"everything replaced", u"a b c", {0, 5, u"\U0001F600 "}, {2, 1}},
        {"typed at the end", u"ab", {2, 0, u"c d"}, {5, 1}},
        {"deleted at the start", u" ab", {0, 1, u""}, {2, 0}},
    };
    for (const Case& c : cases) {
        std::u16string text = c.text;
        TextCounts counts(text);
        counts.reset();
        // The whole count and places on both sides of the edit known before it is made.
        counts.whole();
        counts.before(c.edit.position);
        counts.before(text.size());
        ApplyEdit(text, counts, c.edit);
        EXPECT_EQ(counts.whole(), c.whole) << c.what;
        EXPECT_TRUE(AgreesWithAFreshCount(text, counts)) << c.what;
    }
}

// Random edits and questions, with places counted before each edit falling
// before it, inside what it removes and after it.
TEST(TextCounts, RandomEditsAndQuestionsAgreeWithAFreshCount) {
    const std::u16string pieces[] = {u"a", u" ", u"中", u"\r\n", u"\U0001F600", u"\xD83D", u"\xDE00", u"x y"};
    std::mt19937 random(21);
    const auto below = [&](std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random); };
    std::u16string text;
    TextCounts counts(text);
    for (int round = 0; round < 3000; ++round) {
        for (int ask = 0; ask < 2; ++ask) {
            const std::size_t index = below(text.size() + 2);
            ASSERT_EQ(counts.before(index), TallyOf(text, 0, index)) << "round " << round << ", index " << index;
        }
        if (below(40) == 0) {
            text = pieces[below(std::size(pieces))];
            counts.reset();
            continue;
        }
        Edit edit;
        edit.position = below(text.size() + 1);
        edit.removed = below(text.size() - edit.position + 1) / (below(3) + 1);
        for (std::size_t n = below(4); n > 0; --n) edit.inserted += pieces[below(std::size(pieces))];
        ApplyEdit(text, counts, edit);
        ASSERT_EQ(counts.whole(), TallyOf(text, 0, text.size())) << "round " << round;
    }
    EXPECT_TRUE(AgreesWithAFreshCount(text, counts));
}

}  // namespace
}  // namespace morvane::ui
