// The keys that move between controls, in both windows, pressed as users
// press them: through SendInput and through the X server.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/compare_window.h"
#include "ui/tests/gui_support.h"
#include "ui/tests/main_window_fixture.h"
#include "ui/toolkit/keyboard_navigation.h"

namespace morvane::ui::testing {
namespace {

struct Box {
    bool inCompareWindow;
    std::string_view name;
};
constexpr Box kBoxes[] = {
    {false, "编辑框1"}, {false, "编辑框2"}, {true, "编辑框_特征码1"}, {true, "编辑框_特征码2"}, {true, "编辑框_结果"},
};

// Tab order of each window, with every control enabled: each box with the
// buttons that work on it, then the window's commands; the mode group is
// one stop, at its checked button.
constexpr std::string_view kMainTabOrder[] = {
    "编辑框1",           "按钮_原文22分开",   "按钮_原文去空格",    "编辑框2",         "按钮_结果去空格",
    "选择框_结果22分开", "按钮_清空",         "选择框_窗口置顶",    "按钮_文本到字节集", "按钮_字节集到文本",
    "单选框_文本到Ascii", "按钮_打开计算器",   "按钮_对比特征码",
};
constexpr std::string_view kCompareTabOrder[] = {
    "编辑框_特征码1", "编辑框_特征码2", "编辑框_结果", "按钮_去空格", "按钮_22分开", "按钮_对比", "按钮_清空",
};

class Keyboard : public MainWindowTest {
protected:
    static void SetUpTestSuite() {
        MainWindowTest::SetUpTestSuite();
        compare = OpenWindow(CompareWindowTable());
    }

    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_NE(compare, nullptr);
        ASSERT_TRUE(compare->isOpen());
        for (const Box& box : kBoxes) boxControl(box).setText("");
    }

    static Window& windowOf(const Box& box) { return box.inCompareWindow ? *compare : *window; }
    static Control& boxControl(const Box& box) { return windowOf(box)[box.name]; }

    // Distinct texts in every box of both windows.
    static std::vector<Text> FillEveryBox() {
        std::vector<Text> texts;
        for (const Box& box : kBoxes) {
            texts.push_back("8B 45\r\n" + std::to_string(texts.size()) + Gbk("中"));
            boxControl(box).setText(texts.back());
        }
        return texts;
    }

    static void ExpectWindowsAndTextsUnchanged(const std::vector<Text>& texts, std::string_view after) {
        EXPECT_TRUE(window->isOpen() && IsWindowVisible(window->hwnd())) << after;
        EXPECT_TRUE(compare->isOpen() && IsWindowVisible(compare->hwnd())) << after;
        ASSERT_EQ(OpenWindowCount(), 2) << after;
        for (std::size_t i = 0; i < std::size(kBoxes); ++i) {
            EXPECT_EQ(boxControl(kBoxes[i]).text(), texts[i]) << kBoxes[i].name << " after " << after;
        }
    }

    // The names the focus passes through, one Tab (or Shift+Tab) at a time.
    static std::vector<std::string_view> Walk(Window& in, std::size_t steps, bool backwards) {
        std::vector<std::string_view> visited;
        for (std::size_t i = 0; i < steps; ++i) {
            backwards ? PressKeys({VK_SHIFT, VK_TAB}) : PressKeys({VK_TAB});
            PumpFor(20);
            std::string_view name = "(none of its controls)";
            for (auto& control : in.controls()) {
                if (control->hwnd() && control->hwnd() == GetFocus()) name = control->name();
            }
            visited.push_back(name);
        }
        return visited;
    }

    static void MoveMouseOnto(Window& in) {
        RECT client;
        GetClientRect(in.hwnd(), &client);
        MoveMouse(in.hwnd(), {client.right / 2, client.bottom - 2});
    }

    static Window* compare;
};
Window* Keyboard::compare = nullptr;

TEST_F(Keyboard, EscClosesNothingAndChangesNoText) {
    struct Target {
        bool inCompareWindow;
        std::string_view name;
    };
    std::vector<Target> targets;
    for (const Box& box : kBoxes) targets.push_back({box.inCompareWindow, box.name});
    targets.push_back({false, "按钮_清空"});
    targets.push_back({true, "按钮_对比"});
    for (const Target& target : targets) {
        Window& in = target.inCompareWindow ? *compare : *window;
        const std::vector<Text> texts = FillEveryBox();
        Focus(in, in[target.name]);
        PressKeys({VK_ESCAPE});
        PressKeys({VK_SHIFT, VK_ESCAPE});
        PumpFor(150);
        ExpectWindowsAndTextsUnchanged(texts, std::string(target.name) + " (SendInput)");
        EXPECT_EQ(GetFocus(), in[target.name].hwnd()) << target.name;

        // Through the X server; Tab after it shows when Esc has been handled.
        MoveMouseOnto(in);
        Focus(in, in[target.name]);
        if (!PressKeysThroughX("Escape Escape Tab")) continue;
        EXPECT_TRUE(PumpUntil([&] { return GetFocus() != in[target.name].hwnd(); })) << target.name;
        PumpFor(100);
        ExpectWindowsAndTextsUnchanged(texts, std::string(target.name) + " (X server)");
    }
}

TEST_F(Keyboard, TabVisitsEveryControlInTheWindowsOrderAndLeavesTheBoxes) {
    // Everything enabled, so that every control takes its turn.
    at("单选框_文本到Ascii").setChecked(1);  // a hexadecimal mode keeps the pair option enabled
    at("选择框_结果22分开").setDisabled(0);
    source().setText("ab");
    const Text resultBefore = result().text();
    struct Case {
        Window* in;
        std::vector<std::string_view> order;
    };
    const Case cases[] = {
        {window, {std::begin(kMainTabOrder), std::end(kMainTabOrder)}},
        {compare, {std::begin(kCompareTabOrder), std::end(kCompareTabOrder)}},
    };
    for (const Case& c : cases) {
        std::vector<std::string_view> names;
        for (Control* control : TabOrder(*c.in)) names.push_back(control->name());
        EXPECT_EQ(names, c.order);

        // From the frame itself, as after the window opens: Tab starts at the
        // first control and comes round again; Shift+Tab goes back.
        SetForegroundWindow(c.in->hwnd());
        SetFocus(c.in->hwnd());
        PumpFor(30);
        std::vector<std::string_view> forwards = c.order;
        forwards.push_back(c.order.front());
        EXPECT_EQ(Walk(*c.in, forwards.size(), false), forwards);
        std::vector<std::string_view> backwards(c.order.rbegin(), c.order.rend());
        backwards.push_back(c.order.back());
        EXPECT_EQ(Walk(*c.in, backwards.size(), true), backwards);
    }
    // Passing over the radio buttons selected none of them, and no tab was typed.
    for (std::string_view radio : kModeRadios) {
        EXPECT_EQ(at(radio).checked(), radio == "单选框_文本到Ascii" ? 1 : 0) << radio;
    }
    EXPECT_EQ(source().text(), "ab");
    EXPECT_EQ(result().text(), resultBefore);
    for (const Box& box : kBoxes) {
        if (box.inCompareWindow) {
            EXPECT_EQ(boxControl(box).text(), "") << box.name;
        }
    }
}

TEST_F(Keyboard, TabThroughTheXServerLeavesTheBoxes) {
    struct Case {
        Window* in;
        std::string_view from;
        std::string_view next;
    };
    const Case cases[] = {
        {window, "编辑框1", "按钮_原文22分开"},
        {window, "编辑框2", "按钮_结果去空格"},
        {compare, "编辑框_特征码1", "编辑框_特征码2"},
        {compare, "编辑框_结果", "按钮_去空格"},
    };
    for (const Case& c : cases) {
        (*c.in)[c.from].setText("ab");
        MoveMouseOnto(*c.in);
        Focus(*c.in, (*c.in)[c.from]);
        if (!PressKeysThroughX("Tab")) GTEST_SKIP() << "no X server to press keys through";
        EXPECT_TRUE(PumpUntil([&] { return GetFocus() == (*c.in)[c.next].hwnd(); })) << c.from;
        ASSERT_TRUE(PressKeysThroughX("shift+Tab"));
        EXPECT_TRUE(PumpUntil([&] { return GetFocus() == (*c.in)[c.from].hwnd(); })) << c.from;
        EXPECT_EQ((*c.in)[c.from].text(), "ab") << c.from;
    }
}

TEST_F(Keyboard, CtrlTabTypesATabIntoEveryBox) {
    for (const Box& box : kBoxes) {
        Control& control = boxControl(box);
        control.setText("ab");
        Focus(windowOf(box), control);
        control.setSelectionStart(2);
        PressKeys({VK_CONTROL, VK_TAB});
        EXPECT_TRUE(PumpUntil([&] { return control.text() == "ab\t"; })) << box.name << ": " << control.text();
        EXPECT_EQ(GetFocus(), control.hwnd()) << box.name;

        MoveMouseOnto(windowOf(box));
        Focus(windowOf(box), control);
        control.setSelectionStart(3);
        if (!PressKeysThroughX("ctrl+Tab")) continue;
        EXPECT_TRUE(PumpUntil([&] { return control.text() == "ab\t\t"; })) << box.name << ": " << control.text();
        EXPECT_EQ(GetFocus(), control.hwnd()) << box.name;
    }
}

// The modes are one stop: Tab arrives at the checked one (or the first) and
// leaves the group at once, choosing nothing.
TEST_F(Keyboard, TheModesAreOneTabStopAtTheCheckedOne) {
    source().setText("4100");
    for (std::string_view checked : {std::string_view{}, std::string_view{"单选框_Unicode到文本"}}) {
        if (!checked.empty()) Click(checked);
        const Text resultBefore = result().text();
        Focus(*window, at("按钮_字节集到文本"));
        PressKeys({VK_TAB});
        const std::string_view stop = checked.empty() ? "单选框_文本到Ascii" : checked;
        EXPECT_TRUE(PumpUntil([&] { return GetFocus() == at(stop).hwnd(); })) << stop;
        PressKeys({VK_TAB});
        EXPECT_TRUE(PumpUntil([&] { return GetFocus() == at("按钮_打开计算器").hwnd(); })) << stop;
        PressKeys({VK_SHIFT, VK_TAB});
        EXPECT_TRUE(PumpUntil([&] { return GetFocus() == at(stop).hwnd(); })) << stop;
        for (std::string_view radio : kModeRadios) EXPECT_EQ(at(radio).checked(), radio == checked ? 1 : 0) << radio;
        EXPECT_EQ(result().text(), resultBefore);
    }
}

// As in a dialog, the arrows move within the modes and choose the one they
// reach: left and right along the rows, up and down along the columns,
// round at the ends; the mode converts at once.
TEST_F(Keyboard, ArrowsMoveAndChooseWithinTheModes) {
    struct Step {
        WORD key;
        const char* keyThroughX;
        const char* reached;
    };
    const Step steps[] = {
        {VK_RIGHT, "Right", "单选框_文本到Unicode"}, {VK_DOWN, "Down", "单选框_Unicode到文本"},
        {VK_LEFT, "Left", "单选框_Ascii到文本"},     {VK_UP, "Up", "单选框_文本到Ascii"},
        {VK_UP, "Up", "单选框_Unicode到Ascii"},      {VK_RIGHT, "Right", "单选框_文本到Ascii"},
        {VK_LEFT, "Left", "单选框_Unicode到Ascii"},  {VK_DOWN, "Down", "单选框_文本到Ascii"},
    };
    source().setText("4100");
    for (const bool throughX : {false, true}) {
        Click("单选框_文本到Ascii");
        if (throughX) MoveMouseOnto(*window);
        Focus(*window, at("单选框_文本到Ascii"));
        for (const Step& step : steps) {
            if (throughX) {
                if (!PressKeysThroughX(step.keyThroughX)) GTEST_SKIP() << "no X server to press keys through";
            } else {
                PressKeys({step.key});
            }
            EXPECT_TRUE(PumpUntil([&] { return GetFocus() == at(step.reached).hwnd(); }))
                << step.reached << (throughX ? " through the X server" : "");
            for (std::string_view radio : kModeRadios) {
                EXPECT_EQ(at(radio).checked(), radio == step.reached ? 1 : 0) << radio << " after " << step.reached;
            }
            // The result is the one its mode gives: clicking the mode again changes nothing.
            const Text converted = result().text();
            Click(step.reached);
            EXPECT_EQ(result().text(), converted) << step.reached;
        }
    }
    PressKeys({VK_SPACE});  // Space on the chosen one keeps it chosen
    EXPECT_EQ(at("单选框_文本到Ascii").checked(), 1);
}

// The check box without a caption of its own shows its focus on the label
// that stands as its caption, and only while it has the focus.
TEST_F(Keyboard, TopMostCheckBoxShowsItsFocusOnItsCaption) {
    const RECT caption = PlaceInParent(at("透明标签_窗口置顶").hwnd());
    const auto shownAfter = [&](std::initializer_list<WORD> keys, const char* focused) {
        PressKeys(keys);
        EXPECT_TRUE(PumpUntil([&] { return GetFocus() == at(focused).hwnd(); })) << focused;
        PumpFor(60);
        return CapturePixels(window->hwnd(), caption);
    };
    Focus(*window, at("按钮_清空"));
    const Pixels focused = shownAfter({VK_TAB}, "选择框_窗口置顶");
    const Pixels unfocused = shownAfter({VK_TAB}, "按钮_文本到字节集");
    const Pixels focusedAgain = shownAfter({VK_SHIFT, VK_TAB}, "选择框_窗口置顶");
    int changed = 0;
    for (int y = 0; y < focused.height; ++y) {
        for (int x = 0; x < focused.width; ++x) changed += focused.at(x, y) != unfocused.at(x, y);
    }
    EXPECT_GE(changed, 20) << "a frame around the caption's four characters";
    EXPECT_EQ(focusedAgain, focused);
    EXPECT_EQ(shownAfter({VK_TAB}, "按钮_文本到字节集"), unfocused);
}

TEST_F(Keyboard, EnterPressesTheFocusedButton) {
    source().setText("ABCD");
    Focus(*window, at("按钮_原文22分开"));
    PressKeys({VK_RETURN});
    EXPECT_TRUE(PumpUntil([&] { return source().text() == "AB CD"; })) << source().text();
}

// Records the characters a window receives.
class CharacterSpy {
public:
    explicit CharacterSpy(HWND target) : target_(target) {
        SetWindowSubclass(target_, Record, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    ~CharacterSpy() { RemoveWindowSubclass(target_, Record, 1); }
    CharacterSpy(const CharacterSpy&) = delete;
    CharacterSpy& operator=(const CharacterSpy&) = delete;
    std::vector<WPARAM> characters;

private:
    static LRESULT CALLBACK Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
        if (message == WM_CHAR) reinterpret_cast<CharacterSpy*>(self)->characters.push_back(wParam);
        return DefSubclassProc(hwnd, message, wParam, lParam);
    }
    HWND target_;
};

TEST_F(Keyboard, CtrlAWithOtherModifiersNeitherSelectsNorTypes) {
    for (const Box& box : kBoxes) {
        Control& control = boxControl(box);
        control.setText("8B 45");
        Focus(windowOf(box), control);
        for (const std::initializer_list<WORD> keys : {std::initializer_list<WORD>{VK_CONTROL, VK_SHIFT, 'A'},
                                                       std::initializer_list<WORD>{VK_CONTROL, VK_MENU, 'A'}}) {
            control.setSelectionStart(2);
            CharacterSpy spy(control.hwnd());
            PressKeys(keys);
            PumpFor(60);
            EXPECT_EQ(control.selectionLength(), 0) << box.name;
            EXPECT_EQ(control.text(), "8B 45") << box.name;
            EXPECT_EQ(spy.characters, std::vector<WPARAM>{}) << box.name;  // not even the Ctrl+A character
        }
        MoveMouseOnto(windowOf(box));
        Focus(windowOf(box), control);
        control.setSelectionStart(2);
        CharacterSpy spy(control.hwnd());
        // End after it shows when the keys have been handled.
        if (!PressKeysThroughX("ctrl+shift+a End")) continue;
        EXPECT_TRUE(PumpUntil([&] { return control.selectionStart() == 5; })) << box.name;
        EXPECT_EQ(control.selectionLength(), 0) << box.name;
        EXPECT_EQ(control.text(), "8B 45") << box.name;
        EXPECT_EQ(spy.characters, std::vector<WPARAM>{}) << box.name;
    }
}

}  // namespace
}  // namespace morvane::ui::testing
