// The commands that rewrite a box for the user can be undone with Ctrl+Z in
// each box they rewrote; the live result is a fresh text with no history.
#include "ui/compare_window.h"
#include "ui/tests/gui_support.h"
#include "ui/tests/main_window_fixture.h"

namespace morvane::ui::testing {
namespace {

using UndoCommands = MainWindowTest;

void UndoIn(Window& window, Control& box) {
    Focus(window, box);
    PressKeys({VK_CONTROL, 'Z'});
}

bool CanUndo(Control& box) { return SendMessageW(box.hwnd(), EM_CANUNDO, 0, 0) != FALSE; }

TEST_F(UndoCommands, AStrayClearLosesNothing) {
    Click("单选框_文本到Ascii");
    source().setText("AB");
    Click("按钮_清空");
    EXPECT_EQ(source().text(), "");
    EXPECT_EQ(result().text(), "");
    UndoIn(*window, source());
    EXPECT_EQ(source().text(), "AB");
    EXPECT_EQ(result().text(), "4142");  // the live conversion follows the restored source
    EXPECT_EQ(at("透明标签_原文字符数量").text(), "2");

    // In every mode, the text to UTF-16LE one too, the result follows the source back.
    Click("单选框_文本到Unicode");
    EXPECT_EQ(result().text(), "41004200");
    Click("按钮_清空");
    EXPECT_EQ(result().text(), "");
    UndoIn(*window, source());
    EXPECT_EQ(source().text(), "AB");
    EXPECT_EQ(result().text(), "41004200");
}

TEST_F(UndoCommands, ShapingCommandsCanBeUndoneInTheBoxTheyRewrote) {
    struct Case {
        const char* button;
        bool onSource;
        Text before;
        Text after;
    };
    const Case cases[] = {
        {"按钮_原文22分开", true, "ABCDEF", "AB CD EF"},
        {"按钮_原文去空格", true, "A B C", "ABC"},
        {"按钮_结果去空格", false, "41 42", "4142"},
        {"选择框_结果22分开", false, "4142", "41 42"},
    };
    for (const Case& c : cases) {
        Control& box = c.onSource ? source() : result();
        box.setText(c.before);
        Click(c.button);
        ASSERT_EQ(box.text(), c.after) << c.button;
        UndoIn(*window, box);
        EXPECT_EQ(box.text(), c.before) << c.button;
        PressKeys({VK_CONTROL, 'Y'});
        EXPECT_EQ(box.text(), c.after) << c.button;
    }
}

TEST_F(UndoCommands, TheLiveResultStartsAFreshHistory) {
    Click("单选框_文本到Ascii");
    Focus(*window, result());
    PressKeys({'X'});  // the user edits the result box
    EXPECT_TRUE(CanUndo(result()));
    Focus(*window, source());
    PressKeys({'A'});
    EXPECT_EQ(result().text(), "61");
    EXPECT_FALSE(CanUndo(result()));
    EXPECT_TRUE(CanUndo(source()));
    EXPECT_FALSE(CanUndo(at("编辑框_临时")));  // the scratch box never keeps a history
}

TEST_F(UndoCommands, ComparisonWindowCommandsCanBeUndone) {
    Click("按钮_对比特征码");
    Window* compare = FindOpenWindow(CompareWindowTable());
    ASSERT_NE(compare, nullptr);
    Control& first = (*compare)["编辑框_特征码1"];
    Control& second = (*compare)["编辑框_特征码2"];
    Control& merged = (*compare)["编辑框_结果"];
    const auto click = [&](const char* button) { SendMessageW((*compare)[button].hwnd(), BM_CLICK, 0, 0); };
    first.setText("8B45FC");
    second.setText("8B45F8");
    merged.setText("old");
    click("按钮_对比");
    EXPECT_EQ(merged.text(), "8B45F?");
    UndoIn(*compare, merged);  // one step, although the command wrote twice
    EXPECT_EQ(merged.text(), "old");

    click("按钮_22分开");
    click("按钮_去空格");
    click("按钮_清空");
    for (Control* box : {&first, &second, &merged}) EXPECT_EQ(box->text(), "");
    UndoIn(*compare, first);
    EXPECT_EQ(first.text(), "8B45FC");
    PressKeys({VK_CONTROL, 'Z'});
    EXPECT_EQ(first.text(), "8B 45 FC");
    UndoIn(*compare, second);
    EXPECT_EQ(second.text(), "8B45F8");
    DestroyWindow(compare->hwnd());
    ProcessPendingEvents();
}

}  // namespace
}  // namespace morvane::ui::testing
