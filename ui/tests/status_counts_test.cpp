// The status bar and the count labels follow the boxes: the status parts
// whenever a box's caret or selection changes, however it changes, and
// every count equals a fresh count of the text it counts.
#include <functional>
#include <string>

#include "core/bytes.h"
#include "core/numbers.h"
#include "core/shaping.h"
#include "core/text.h"
#include "ui/tests/gui_support.h"
#include "ui/tests/main_window_fixture.h"

namespace morvane::ui::testing {
namespace {

using StatusCounts = MainWindowTest;

Text CaretStatus(std::int32_t before, std::int32_t withoutSpaces) {
    return Gbk("在你定位前有") + ToText(before) + Gbk("个字符，去空格后定位前有") + ToText(withoutSpaces) +
           Gbk("个字符");
}

Text SelectionStatus(std::int32_t selected) { return Gbk("选中了") + ToText(selected) + Gbk("个字符"); }

// The status parts as the window words them, counted afresh from the box's
// text with the text primitives.
Text FreshCaretStatus(Control& box) {
    const Text before = TextLeft(box.text(), box.selectionStart());
    return CaretStatus(CountChars(before), CountChars(RemoveSpaces(before)));
}

Text FreshSelectionStatus(Control& box) {
    return SelectionStatus(CountChars(TextMid(box.text(), box.selectionStart() + 1, box.selectionLength())));
}

struct Move {
    const char* what;
    std::function<void(Control&)> act;
    const char* keysThroughX;  // the same keys pressed through the X server, or null
    std::int32_t before;
    std::int32_t withoutSpaces;
    std::int32_t selected;
};

// Starting from '中 ab' (four characters, a space the second) with the caret
// at the start, the focus in the box and the mouse away from it.
const Move kMoves[] = {
    {"a click before b", [](Control& box) { ClickMouse(box.hwnd(), PointOfCharacter(box.hwnd(), 3)); }, nullptr, 3,
     2, 0},
    {"End", [](Control&) { PressKeys({VK_END}); }, "End", 4, 3, 0},
    {"Right twice", [](Control&) { PressKeys({VK_RIGHT}), PressKeys({VK_RIGHT}); }, "Right Right", 2, 1, 0},
    {"Shift+Right three times",
     [](Control&) { PressKeys({VK_SHIFT, VK_RIGHT}), PressKeys({VK_SHIFT, VK_RIGHT}), PressKeys({VK_SHIFT, VK_RIGHT}); },
     "shift+Right shift+Right shift+Right", 0, 0, 3},
    {"End, then Shift+Left", [](Control&) { PressKeys({VK_END}), PressKeys({VK_SHIFT, VK_LEFT}); },
     "End shift+Left", 3, 2, 1},
    {"Ctrl+A", [](Control&) { PressKeys({VK_CONTROL, 'A'}); }, "ctrl+a", 0, 0, 4},
    {"the menu's 全选",
     [](Control& box) {
         ClickMenuEntryWhenItOpens(7);  // 撤销, -, 剪切, 复制, 粘贴, 删除, -, 全选
         RightClickMouse(box.hwnd(), PointOfCharacter(box.hwnd(), 1));
     },
     nullptr, 0, 0, 4},
    {"a cut of 'ab'",
     [](Control& box) {
         box.setSelectionStart(3);
         box.setSelectionLength(2);
         PressKeys({VK_CONTROL, 'X'});
     },
     nullptr, 2, 1, 0},
    {"a cut of 'ab' undone",
     [](Control& box) {
         box.setSelectionStart(3);
         box.setSelectionLength(2);
         PressKeys({VK_CONTROL, 'X'});
         PressKeys({VK_CONTROL, 'Z'});  // brings back 'ab' selected
     },
     nullptr, 2, 1, 2},
    {"Backspace at the end", [](Control&) { PressKeys({VK_END}), PressKeys({VK_BACK}); }, "End BackSpace", 3, 2, 0},
    {"x typed at the end", [](Control&) { PressKeys({VK_END}), TypeUnits(u"x"); }, "End x", 5, 4, 0},
    {"Ctrl+A by the program", [](Control& box) { box.setSelectionStart(0), box.setSelectionLength(5); }, nullptr, 0,
     0, 4},
};

void StartFrom(Window& window, Control& box) {
    box.setText("\xD6\xD0 ab");
    Focus(window, box);
    box.setSelectionStart(0);
    // The mouse rests on the status bar, away from both boxes.
    const RECT bar = PlaceInParent(window["状态条"].hwnd());
    MoveMouse(window.hwnd(), {(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2});
    PumpFor(30);
}

TEST_F(StatusCounts, StatusBarFollowsTheCaretHoweverItMoves) {
    for (const char* name : {"编辑框1", "编辑框2"}) {
        Control& box = at(name);
        for (const Move& move : kMoves) {
            const Text caret = CaretStatus(move.before, move.withoutSpaces);
            const Text selected = SelectionStatus(move.selected);
            const auto shown = [&] {
                return at("状态条").partText(0) == caret && at("状态条").partText(1) == selected;
            };
            StartFrom(*window, box);
            ASSERT_EQ(at("状态条").partText(0), CaretStatus(0, 0)) << name << ", before " << move.what;
            ASSERT_EQ(at("状态条").partText(1), SelectionStatus(0)) << name << ", before " << move.what;
            move.act(box);
            EXPECT_TRUE(PumpUntil(shown)) << name << ", " << move.what << ": " << at("状态条").partText(0) << " / "
                                          << at("状态条").partText(1);
            EXPECT_EQ(at("状态条").partText(0), FreshCaretStatus(box)) << name << ", " << move.what;
            EXPECT_EQ(at("状态条").partText(1), FreshSelectionStatus(box)) << name << ", " << move.what;

            if (!move.keysThroughX) continue;
            StartFrom(*window, box);
            MoveMouse(window->hwnd(), {2, 2});  // the keys go to the window under the mouse
            if (!PressKeysThroughX(move.keysThroughX)) continue;
            EXPECT_TRUE(PumpUntil(shown)) << name << ", " << move.what << " through the X server: "
                                          << at("状态条").partText(0) << " / " << at("状态条").partText(1);
        }
    }
}

// A command that rewrites a box puts its caret at the start, and the status says so.
TEST_F(StatusCounts, StatusBarFollowsACommandThatRewritesTheBox) {
    struct Case {
        const char* button;
        Text source;
        Text after;
    };
    const Case cases[] = {
        {"按钮_原文22分开", "ABCD", "AB CD"},
        {"按钮_原文去空格", "A B C", "ABC"},
        {"按钮_清空", "ABC", ""},
    };
    for (const Case& c : cases) {
        source().setText(c.source);
        Focus(*window, source());
        PressKeys({VK_END});
        ASSERT_TRUE(PumpUntil([&] { return at("状态条").partText(0) == FreshCaretStatus(source()); }));
        ASSERT_NE(source().selectionStart(), 0);
        Click(c.button);
        ASSERT_EQ(source().text(), c.after) << c.button;
        EXPECT_EQ(at("状态条").partText(0), CaretStatus(0, 0)) << c.button;
        EXPECT_EQ(at("状态条").partText(1), SelectionStatus(0)) << c.button;
    }
}

// After each command, in the mode it is made in, both count labels and the
// status counts at every place in either box equal a fresh count.
TEST_F(StatusCounts, CountsAfterEveryCommandEqualAFreshCount) {
    struct Case {
        const char* mode;
        Text source;
        const char* button;
    };
    const Case cases[] = {
        {"单选框_文本到Ascii", "A \xD6\xD0" "b c", "按钮_原文22分开"},
        {"单选框_Ascii到文本", "41 D6D0 20 42", "按钮_原文去空格"},
        {"单选框_文本到Ascii", "A \xD6\xD0" "b", "选择框_结果22分开"},
        {"单选框_文本到Unicode", "\xD6\xD0 a", "按钮_结果去空格"},
        {"单选框_Unicode到文本", "2D4E2000410020", "按钮_文本到字节集"},
        {"单选框_文本到Ascii", "{65,32,214,208,32}", "按钮_字节集到文本"},
        {"单选框_Ascii到Unicode", "41002D4E", "按钮_清空"},
    };
    const struct {
        const char* box;
        const char* label;
    } counted[] = {{"编辑框1", "透明标签_原文字符数量"}, {"编辑框2", "透明标签_结果字符数量"}};
    for (const Case& c : cases) {
        Click(c.mode);
        at("选择框_结果22分开").setChecked(std::string_view(c.button) == "按钮_结果去空格" ? 1 : 0);
        source().setText(c.source);
        Click(c.button);
        for (const auto& [name, label] : counted) {
            Control& box = at(name);
            const Text text = box.text();
            const std::string where = std::string(c.button) + " in " + c.mode + ", " + name + " '" + text + "'";
            EXPECT_EQ(at(label).text(), ToText(CountChars(text))) << where;
            for (int start = 0; start <= TextLength(text); ++start) {
                box.setSelectionStart(start);
                box.setSelectionLength(TextLength(text) - start);
                EXPECT_EQ(at("状态条").partText(0), FreshCaretStatus(box)) << where << " from " << start;
                EXPECT_EQ(at("状态条").partText(1), FreshSelectionStatus(box)) << where << " from " << start;
            }
        }
    }
}

// The counts count the characters the box shows: a character outside the
// basic plane is one, although its code page text holds "?" for each half,
// and the euro sign is one, although its byte alone would lead a pair.
TEST_F(StatusCounts, CountsCountTheCharactersShown) {
    struct Case {
        std::u16string typed;
        int characters;
        int withoutSpaces;
    };
    const Case cases[] = {
        {u"a\U0001F600b", 3, 3},
        {u"\U0001F600 \U0001F600", 3, 2},
        {u"\u20AC a", 3, 2},
        {u"\uD55C\uD55C\u4E2D", 3, 3},  // Hangul, which code page 936 lacks, is one character each too
    };
    for (const Case& c : cases) {
        source().setText("");
        Focus(*window, source());
        TypeUnits(c.typed);
        EXPECT_TRUE(PumpUntil([&] { return at("透明标签_原文字符数量").text() == std::to_string(c.characters); }))
            << at("透明标签_原文字符数量").text();
        EXPECT_EQ(at("状态条").partText(0), CaretStatus(c.characters, c.withoutSpaces));
        PressKeys({VK_CONTROL, 'A'});
        EXPECT_TRUE(PumpUntil([&] { return at("状态条").partText(1) == SelectionStatus(c.characters); }))
            << at("状态条").partText(1);
    }
}

}  // namespace
}  // namespace morvane::ui::testing
