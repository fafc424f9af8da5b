#include <gtest/gtest.h>

#include <string>

#include "ui/textbox/word_boundaries.h"

namespace morvane::ui {
namespace {

TEST(WordBoundaries, CtrlArrowsStopAtWordStarts) {
    const std::u16string text = u"foo  bar.baz\r\n中文，字";
    //                            0123456789012 3 4 5 6 7
    struct Case {
        std::size_t from;
        std::size_t right;
        std::size_t left;
    };
    const Case cases[] = {
        {0, 5, 0},     // foo and its spaces
        {3, 5, 0},     // from the spaces
        {5, 8, 0},     // bar stops before the full stop
        {8, 9, 5},     // the full stop is a word of its own
        {12, 14, 9},   // CR LF is one step
        {14, 16, 12},  // 中文 runs up to the full-width comma
        {17, 18, 16},
        {18, 18, 17},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WordRight(text, c.from), c.right) << "right from " << c.from;
        EXPECT_EQ(WordLeft(text, c.from), c.left) << "left from " << c.from;
    }
}

TEST(WordBoundaries, DoubleClickTakesTheRunUnderIt) {
    const std::u16string text = u"ab  cd\U0001F600e,,";
    EXPECT_EQ(WordAt(text, 0).begin, 0u);
    EXPECT_EQ(WordAt(text, 0).end, 2u);
    EXPECT_EQ(WordAt(text, 2).begin, 2u);  // the blanks
    EXPECT_EQ(WordAt(text, 2).end, 4u);
    EXPECT_EQ(WordAt(text, 7).begin, 4u);  // inside the pair: the pair belongs to the word
    EXPECT_EQ(WordAt(text, 7).end, 9u);
    EXPECT_EQ(WordAt(text, 99).begin, 9u);  // past the end: the last run
    EXPECT_EQ(WordAt(u"", 0).end, 0u);
}

}  // namespace
}  // namespace morvane::ui
