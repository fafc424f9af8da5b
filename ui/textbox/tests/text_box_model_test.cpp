// Caret movement, scrolling and incremental wrapping of the box model, with
// the fake widths (Latin 10 px, so a 40 px box holds four letters a line).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ui/textbox/tests/fake_measurer.h"
#include "ui/textbox/tests/model_exerciser.h"
#include "ui/textbox/text_box_model.h"

namespace morvane::ui {
namespace {

class TextBoxModelTest : public ::testing::Test {
protected:
    void show(std::u16string text, int width = 40, int pageLines = 2) {
        model.setViewport(width, pageLines);
        model.edits().assign(std::move(text), false);
    }
    std::size_t caret() const { return model.selection().caret; }

    testing::FakeMeasurer measurer;
    TextBoxModel model{measurer, true};
};

TEST_F(TextBoxModelTest, EndStaysOnAWrappedLineAndHomeReturns) {
    show(u"aaaabbbbcc");  // lines aaaa|bbbb|cc
    model.moveCaret(CaretMove::LineEnd, false);
    EXPECT_EQ(caret(), 4u);
    EXPECT_EQ(model.caretPlace().line, 0u);  // at the end of the first line, not the start of the second
    EXPECT_EQ(model.caretPlace().x, 40);
    model.moveCaret(CaretMove::LineStart, false);
    EXPECT_EQ(caret(), 0u);
    model.moveCaret(CaretMove::Right, false);
    model.moveCaret(CaretMove::Right, false);
    model.moveCaret(CaretMove::Right, false);
    model.moveCaret(CaretMove::Right, false);
    EXPECT_EQ(model.caretPlace().line, 1u);  // arrows put it at the next line's start
}

TEST_F(TextBoxModelTest, UpAndDownKeepTheColumn) {
    show(u"aaaa\r\nb\r\ncccc", 100, 3);
    model.select(3, 3);
    model.moveCaret(CaretMove::Down, false);
    EXPECT_EQ(caret(), 7u);  // the short line's end
    model.moveCaret(CaretMove::Down, false);
    EXPECT_EQ(caret(), 12u);  // back in the column it started from
    model.moveCaret(CaretMove::Down, false);
    EXPECT_EQ(caret(), 12u);  // the last line: nowhere further down
    model.moveCaret(CaretMove::Up, true);
    model.moveCaret(CaretMove::Up, true);
    EXPECT_EQ(model.selection(), (Selection{12, 3}));
}

TEST_F(TextBoxModelTest, ArrowsCollapseASelectionAndStepOverWholeUnits) {
    show(u"a\r\n\U0001F600b", 200);
    model.select(1, 4);
    model.moveCaret(CaretMove::Left, false);
    EXPECT_EQ(caret(), 1u);
    model.moveCaret(CaretMove::Right, false);
    EXPECT_EQ(caret(), 3u);  // over CR LF at once
    model.moveCaret(CaretMove::Right, false);
    EXPECT_EQ(caret(), 5u);  // over the pair at once
    model.moveCaret(CaretMove::Left, true);
    EXPECT_EQ(model.selection(), (Selection{5, 3}));
    model.moveCaret(CaretMove::WordRight, false);
    EXPECT_EQ(caret(), 6u);
}

TEST_F(TextBoxModelTest, PagesScrollAndTheTopFollowsTheCaret) {
    show(u"aaaabbbbccccddddeeeeffffgg", 40, 2);  // seven lines
    model.moveCaret(CaretMove::PageDown, false);
    EXPECT_EQ(model.layout().lineOf(caret()), 2u);
    EXPECT_EQ(model.topLine(), 2u);
    model.moveCaret(CaretMove::TextEnd, false);
    model.scrollToCaret();
    EXPECT_EQ(model.topLine(), 5u);
    EXPECT_FALSE(model.scrollLines(10));  // already showing the last page
    EXPECT_TRUE(model.scrollLines(-3));
    EXPECT_EQ(model.topLine(), 2u);
    model.moveCaret(CaretMove::TextStart, false);
    model.scrollToCaret();
    EXPECT_EQ(model.topLine(), 0u);
    // Deleting the lower lines brings the top back into the text.
    model.select(4, 26);
    model.deleteSelection();
    EXPECT_TRUE(model.layout().hasLine(model.topLine()));
}

TEST_F(TextBoxModelTest, ClicksAndDoubleClicks) {
    show(u"ab cd\r\nefgh", 200, 2);
    model.clickAt(0, 16, false);  // nearer the right edge of b
    EXPECT_EQ(caret(), 2u);
    model.clickAt(1, 500, true);  // Shift+click past the second line's end
    EXPECT_EQ(model.selection(), (Selection{2, 11}));
    model.clickAt(5, 0, false);  // below the text: the last line
    EXPECT_EQ(caret(), 7u);
    model.selectWordAt(0, 38);  // on d
    EXPECT_EQ(model.selection(), (Selection{3, 5}));
}

TEST_F(TextBoxModelTest, DeletingWords) {
    show(u"one two  three", 400);
    model.moveCaret(CaretMove::TextEnd, false);
    EXPECT_TRUE(model.deleteBackward(true));
    EXPECT_EQ(model.text(), u"one two  ");
    model.select(0, 0);
    EXPECT_TRUE(model.deleteForward(true));
    EXPECT_EQ(model.text(), u"two  ");
    EXPECT_TRUE(model.edits().undo());
    EXPECT_EQ(model.text(), u"one two  ");
}

TEST_F(TextBoxModelTest, ANewTextIsWrappedOnlyAsFarAsAsked) {
    std::u16string long_text(400000, u'a');  // 100000 lines of four letters
    show(long_text, 40, 3);
    model.scrollToCaret();
    EXPECT_FALSE(model.layout().complete());
    EXPECT_LT(model.layout().knownLines(), 10u);
    // Typing near the start re-wraps only near the edit.
    model.select(1, 1);
    model.type(u"中");
    EXPECT_FALSE(model.layout().complete());
    EXPECT_LT(model.layout().knownLines(), 20000u);
    model.moveCaret(CaretMove::TextEnd, false);
    model.scrollToCaret();
    EXPECT_TRUE(model.layout().complete());
    const std::size_t lastLine = model.layout().knownLines() - 1;
    EXPECT_EQ(model.caretPlace().line, lastLine);
    EXPECT_EQ(model.topLine(), lastLine - 2);
}

TEST_F(TextBoxModelTest, AnEditNearTheEndKeepsTheLinesBefore) {
    std::u16string text;
    for (int i = 0; i < 20000; ++i) text += u"word ";
    show(text, 100, 3);
    const std::size_t lines = model.layout().lineCount();
    model.moveCaret(CaretMove::TextEnd, false);
    model.type(u"x");
    EXPECT_TRUE(model.layout().complete());
    EXPECT_EQ(model.layout().knownLines(), lines);
    // Typing at the start shifts every later line start by one, and they agree again at once.
    model.select(0, 0);
    model.type(u"y");
    EXPECT_TRUE(model.layout().complete());
    EXPECT_EQ(model.layout().knownLines(), lines);
    EXPECT_EQ(model.layout().lineStart(lines - 1), (lines - 1) * 10 + 1);  // ten units a line, one more in front
}

class Random final : public testing::Choices {
public:
    explicit Random(unsigned seed) : engine_(seed) {}
    std::size_t next(std::size_t bound) override {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(engine_);
    }

private:
    std::mt19937 engine_;
};

TEST(TextBoxModelRandom, AgreesWithAPlainStringAndAFreshWrap) {
    for (unsigned seed = 1; seed <= 500; ++seed) {
        Random random(seed);
        testing::ModelExerciser exerciser;
        for (int step = 0; step < 80; ++step) {
            const std::string failure = exerciser.step(random);
            ASSERT_TRUE(failure.empty()) << "seed " << seed << ", step " << step << ": " << failure;
        }
    }
}

}  // namespace
}  // namespace morvane::ui
