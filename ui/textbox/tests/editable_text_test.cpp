// Edits, selection and the undo history of one box's text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/textbox/editable_text.h"

namespace morvane::ui {
namespace {

struct Journal final : EditListener {
    struct Entry {
        std::size_t position;
        std::u16string removed;
        std::size_t inserted;
        bool operator==(const Entry&) const = default;
    };
    void textReplaced(std::size_t position, std::u16string_view removed, std::size_t inserted) override {
        entries.push_back({position, std::u16string(removed), inserted});
    }
    void textReset() override { ++resets; }
    std::vector<Entry> entries;
    int resets = 0;
};

class EditableTextTest : public ::testing::Test {
protected:
    void typeEach(std::u16string_view units) {
        for (char16_t unit : units) text.replaceSelection(std::u16string(1, unit), EditKind::Typing);
    }
    // Undoes until nothing is left, noting each text on the way.
    std::vector<std::u16string> undoAll() {
        std::vector<std::u16string> texts;
        while (text.undo()) texts.push_back(text.text());
        return texts;
    }

    Journal journal;
    EditableText text{1000, journal};
};

TEST_F(EditableTextTest, TypingRunsIntoOneStepPerWord) {
    typeEach(u"ab cd");
    EXPECT_EQ(text.text(), u"ab cd");
    EXPECT_EQ(undoAll(), (std::vector<std::u16string>{u"ab ", u""}));
    EXPECT_TRUE(text.redo());
    EXPECT_EQ(text.text(), u"ab ");
    EXPECT_EQ(text.selection(), (Selection{3, 3}));
    EXPECT_TRUE(text.redo());
    EXPECT_EQ(text.text(), u"ab cd");
    EXPECT_FALSE(text.redo());
}

TEST_F(EditableTextTest, MovingTheCaretEndsATypingStep) {
    typeEach(u"ab");
    text.select(1, 1);
    text.select(2, 2);
    typeEach(u"c");
    EXPECT_EQ(undoAll(), (std::vector<std::u16string>{u"ab", u""}));
}

TEST_F(EditableTextTest, BackspacesAndDeletesRunIntoOneStepEach) {
    text.assign(u"abcdef", false);
    text.select(4, 4);
    for (int i = 0; i < 2; ++i) text.replace(text.selection().caret - 1, text.selection().caret, u"", EditKind::DeleteBackward);
    EXPECT_EQ(text.text(), u"abef");
    for (int i = 0; i < 2; ++i) text.replace(text.selection().caret, text.selection().caret + 1, u"", EditKind::DeleteForward);
    EXPECT_EQ(text.text(), u"ab");
    EXPECT_EQ(undoAll(), (std::vector<std::u16string>{u"abef", u"abcdef"}));
    EXPECT_EQ(text.selection(), (Selection{4, 4}));  // where the caret stood before the first backspace
}

TEST_F(EditableTextTest, CommandWritesAreUndoneOthersStartANewHistory) {
    text.assign(u"source", false);
    text.select(2, 4);
    text.assign(u"", true);  // a command empties the box
    EXPECT_EQ(text.text(), u"");
    EXPECT_TRUE(text.undo());
    EXPECT_EQ(text.text(), u"source");
    EXPECT_EQ(text.selection(), (Selection{2, 4}));
    EXPECT_TRUE(text.redo());
    EXPECT_EQ(text.text(), u"");

    text.assign(u"fresh result", false);
    EXPECT_FALSE(text.canUndo());
    EXPECT_FALSE(text.canRedo());
    EXPECT_EQ(text.historyUnits(), 0u);
    EXPECT_EQ(journal.resets, 3);
}

TEST_F(EditableTextTest, WritesOfOneCommandAreOneStep) {
    text.assign(u"old", false);
    text.assign(u"", true);  // a command first empties the box, then writes its result
    text.assign(u"new", true);
    EXPECT_EQ(text.historyUnits(), 3u);
    text.sealHistory();  // the next command
    text.assign(u"newer", true);
    EXPECT_EQ(undoAll(), (std::vector<std::u16string>{u"new", u"old"}));
    EXPECT_TRUE(text.redo());
    EXPECT_EQ(text.text(), u"new");
}

TEST_F(EditableTextTest, ANewEditDropsWhatCouldBeRedone) {
    typeEach(u"a");
    text.undo();
    EXPECT_TRUE(text.canRedo());
    typeEach(u"b");
    EXPECT_FALSE(text.canRedo());
    EXPECT_EQ(undoAll(), (std::vector<std::u16string>{u""}));
}

TEST_F(EditableTextTest, HistoryDropsOldestStepsButKeepsTheNewest) {
    EditableText small(10, journal);
    small.assign(u"0123456789", true);
    small.sealHistory();
    small.assign(u"abc", true);   // keeps 10 units
    small.sealHistory();
    small.assign(u"xyz", true);   // keeps 3 more: over the budget, the oldest step goes
    EXPECT_LE(small.historyUnits(), 10u);
    EXPECT_TRUE(small.undo());
    EXPECT_EQ(small.text(), u"abc");
    EXPECT_FALSE(small.undo());

    const std::u16string big(25, u'q');
    small.assign(big, false);
    small.assign(u"", true);  // a step larger than the whole budget is still kept
    EXPECT_TRUE(small.undo());
    EXPECT_EQ(small.text(), big);
}

TEST_F(EditableTextTest, ListenerHearsEachReplacedRange) {
    text.assign(u"hello", false);
    text.select(1, 3);
    text.replaceSelection(u"EYY", EditKind::Other);
    text.undo();
    EXPECT_EQ(journal.entries, (std::vector<Journal::Entry>{{1, u"el", 3}, {1, u"EYY", 2}}));
    EXPECT_FALSE(text.replace(2, 2, u"", EditKind::Other));  // nothing to do, nothing heard
    EXPECT_EQ(journal.entries.size(), 2u);
    text.redo();
    EXPECT_EQ(journal.entries.back(), (Journal::Entry{1, u"el", 3}));
}

TEST_F(EditableTextTest, SelectionNeverCutsACharacterInTwo) {
    text.assign(u"a\r\nb\U0001F600c", false);
    text.select(2, 5);  // inside CR LF, inside the pair
    EXPECT_EQ(text.selection(), (Selection{1, 4}));
    text.select(99, 0);
    EXPECT_EQ(text.selection(), (Selection{7, 0}));
    // Deleting up to the middle of a pair leaves the pair whole.
    text.replace(0, 5, u"", EditKind::Other);
    EXPECT_EQ(text.text(), u"\U0001F600c");
    // A CR typed before an LF makes a line break; the caret goes before it.
    text.assign(u"a\nb", false);
    text.select(1, 1);
    text.replaceSelection(u"\r", EditKind::Typing);
    EXPECT_EQ(text.text(), u"a\r\nb");
    EXPECT_EQ(text.selection(), (Selection{1, 1}));
}

// A write filled in place: as many units as the filler wrote, the old text's
// memory reused by a write that starts a new history, and an undoable one
// reverted like any other write.
TEST_F(EditableTextTest, FilledWritesTakeWhatTheFillerWrote) {
    const auto fill = [](std::u16string_view units) {
        return [units](char16_t* out) {
            std::copy(units.begin(), units.end(), out);
            return units.size();
        };
    };
    text.assign(std::u16string(64, u'x'), false);
    const char16_t* buffer = text.text().data();
    ASSERT_TRUE(text.assignFilled(40, fill(u"ab中"), false));  // room for more than it wrote
    EXPECT_EQ(text.text(), u"ab中");
    EXPECT_EQ(text.text().data(), buffer);
    EXPECT_EQ(text.selection(), (Selection{0, 0}));
    EXPECT_FALSE(text.canUndo());
    ASSERT_TRUE(text.assignFilled(3, fill(u"xyz"), true));
    EXPECT_EQ(text.text(), u"xyz");
    EXPECT_TRUE(text.undo());
    EXPECT_EQ(text.text(), u"ab中");
    EXPECT_EQ(journal.resets, 3);
}

TEST_F(EditableTextTest, ModifiedFollowsUserEditsNotWrites) {
    text.assign(u"x", false);
    EXPECT_FALSE(text.modified());
    typeEach(u"y");
    EXPECT_TRUE(text.modified());
    text.assign(u"z", true);
    EXPECT_FALSE(text.modified());
}

}  // namespace
}  // namespace morvane::ui
