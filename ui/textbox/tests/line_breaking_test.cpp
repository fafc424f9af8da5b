// Where lines break, worked out by hand with the fake widths: Latin 10 px,
// space 5, Chinese 20, characters outside the basic plane 30, tab stops 40.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/textbox/line_breaking.h"
#include "ui/textbox/tests/fake_measurer.h"

namespace morvane::ui {
namespace {

// Line starts are collected by calling NextLineStart from the last start until it returns
// kRunsToEnd, so the list always begins with 0 and empty text gives {0}. Each call builds a fresh
// measurer and width cache, so no case sees widths cached by another.
std::vector<std::size_t> LineStarts(std::u16string_view text, LineRule rule) {
    testing::FakeMeasurer measurer;
    AdvanceWidths widths(measurer);
    std::vector<std::size_t> starts{0};
    for (;;) {
        const std::size_t next = NextLineStart(text, starts.back(), rule, widths);
        if (next == kRunsToEnd) return starts;
        starts.push_back(next);
    }
}

// starts holds the expected index of each line's first UTF-16 unit; what names the case in a
// failure message.
struct BreakCase {
    const char* what;
    std::u16string text;
    LineRule rule;
    std::vector<std::size_t> starts;
};

// Worked example: "aaaaaaaa" at width 35 fits three letters (30 px), because a fourth would reach
// 40, so lines start at 0, 3 and 6; "aa bb cc" at 55 reaches 50 px after the second space, and "c"
// would reach 60, so the break falls after that space at 6.
TEST(LineBreaking, FollowsTheRule) {
    const BreakCase cases[] = {
        {"fits on one line", u"abc", {LineBreaks::Wrap, 30}, {0}},
        {"after the space when the next word does not fit", u"aaaa bbbb", {LineBreaks::Wrap, 60}, {0, 5}},
        {"after the last of several spaces", u"aa bb cc", {LineBreaks::Wrap, 55}, {0, 6}},
        {"at the last character that fits when there is no space", u"aaaaaaaa", {LineBreaks::Wrap, 35}, {0, 3, 6}},
        {"a word longer than a line after a space", u"a bbbbbb", {LineBreaks::Wrap, 35}, {0, 2, 5}},
        {"spaces hang past the edge", u"aaa      bbb", {LineBreaks::Wrap, 40}, {0, 9}},
        {"CR LF ends a line", u"ab\r\ncd", {LineBreaks::Wrap, 100}, {0, 4}},
        {"CR LF at the end leaves an empty last line", u"ab\r\n", {LineBreaks::Wrap, 100}, {0, 4}},
        {"CR LF takes no width", u"aaa\r\nb", {LineBreaks::Wrap, 30}, {0, 5}},
        {"a lone CR or LF is an ordinary character", u"a\rb\nc", {LineBreaks::Wrap, 100}, {0}},
        {"lone CR and LF take width", u"a\rb\nc", {LineBreaks::Wrap, 30}, {0, 3}},
        {"a character wider than the line stands alone", u"中中", {LineBreaks::Wrap, 10}, {0, 1}},
        {"Chinese breaks at the last character that fits", u"中文字符与", {LineBreaks::Wrap, 45}, {0, 2, 4}},
        {"a surrogate pair is never split", u"a\U0001F600b", {LineBreaks::Wrap, 35}, {0, 1, 3}},
        {"a tab runs to the next stop and may break after", u"a\tb", {LineBreaks::Wrap, 45}, {0, 2}},
        {"empty text has one line", u"", {LineBreaks::Wrap, 10}, {0}},
        {"only CR LF breaks without wrapping", u"aaaaaaaaaa\r\nb", {LineBreaks::HardOnly, 10}, {0, 12}},
        {"one line without breaks", u"aa\r\nbb", {LineBreaks::None, 10}, {0}},
        {"no room at all: one character a line", u"ab c", {LineBreaks::Wrap, 0}, {0, 1, 3}},
    };
    // The case's name is streamed into the failure, so one failing case is reported without
    // stopping the others.
    for (const BreakCase& c : cases) {
        EXPECT_EQ(LineStarts(c.text, c.rule), c.starts) << c.what;
    }
}

// The tab starts at x 30 and runs to the stop at 40, so it is only 10 px wide; XOfIndex of 3 is
// therefore 40, and of 6, just past the two-unit pair, is 80.
TEST(LineBreaking, PositionsWithinALine) {
    testing::FakeMeasurer measurer;
    AdvanceWidths widths(measurer);
    const std::u16string text = u"a中\tb\U0001F600c";
    // a:0-10, 中:10-30, tab:30-40, b:40-50, pair:50-80, c:80-90
    EXPECT_EQ(XOfIndex(text, 0, 3, widths), 40);
    EXPECT_EQ(XOfIndex(text, 0, 6, widths), 80);
    // 中 spans 10 to 30 with its middle at 20: x 14 rounds to its left edge (index 1) and x 21 to
    // its right edge (index 2); the pair spans 50 to 80, so x 70 lands after it at 6 unless the
    // last argument is false.
    EXPECT_EQ(IndexAtX(text, 0, text.size(), 14, widths), 1u);   // nearer the left edge of 中
    EXPECT_EQ(IndexAtX(text, 0, text.size(), 21, widths), 2u);   // nearer its right edge
    EXPECT_EQ(IndexAtX(text, 0, text.size(), 70, widths), 6u);   // right half of the pair: after it
    EXPECT_EQ(IndexAtX(text, 0, text.size(), 70, widths, false), 4u);  // the pair it falls on
    // An x past either end of the line clamps to the line's first or last index.
    EXPECT_EQ(IndexAtX(text, 0, text.size(), 500, widths), text.size());
    EXPECT_EQ(IndexAtX(text, 0, text.size(), -5, widths), 0u);
}

// Widths are cached in blocks of 256 units: 'a' and 'b' share a block and 中 needs another, giving
// 2 measurements; after clear, 'a' costs a third. tab(45) is 35 because the next stop after 45 is
// 80.
TEST(AdvanceWidths, MeasuresEachBlockOnceUntilCleared) {
    testing::FakeMeasurer measurer;
    AdvanceWidths widths(measurer);
    EXPECT_EQ(widths.unit(u'a'), 10);
    EXPECT_EQ(widths.unit(u'b'), 10);
    EXPECT_EQ(widths.unit(u'中'), 20);
    EXPECT_EQ(measurer.blocksMeasured, 2);
    widths.clear();
    EXPECT_EQ(widths.unit(u'a'), 10);
    EXPECT_EQ(measurer.blocksMeasured, 3);
    EXPECT_EQ(widths.tab(0), 40);
    EXPECT_EQ(widths.tab(45), 35);
}

}  // namespace
}  // namespace morvane::ui
