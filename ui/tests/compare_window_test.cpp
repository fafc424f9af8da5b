// The signature comparison window.
#include <windows.h>

#include <gtest/gtest.h>

#include <string_view>

#include "ui/compare_window.h"
#include "ui/tests/gui_support.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/codepage.h"
#include "ui/toolkit/window.h"

namespace morvane::ui::testing {
namespace {

// The three edit boxes in the order Fill writes them: first signature, second signature, result.
constexpr std::string_view kBoxes[] = {"编辑框_特征码1", "编辑框_特征码2", "编辑框_结果"};

// All tests share one window opened once for the suite; SetUp empties its boxes so no test sees
// another's texts.
class CompareWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // An assertion failure here only leaves SetUpTestSuite, so window stays null and the
        // ASSERT_NE in SetUp fails every test.
        ASSERT_TRUE(InitialiseToolkit());
        window = OpenWindow(CompareWindowTable());
    }
    // Closed afterwards, so it never stands in front of the main window when
    // other tests click there.
    static void TearDownTestSuite() {
        // The window is looked up by its table and destroyed only if it is still found open.
        if (Window* open = FindOpenWindow(CompareWindowTable())) DestroyWindow(open->hwnd());
        // Handles the messages the destruction leaves queued before the next suite starts.
        ProcessPendingEvents();
    }
    void SetUp() override {
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isOpen());
        for (std::string_view box : kBoxes) at(box).setText("");
    }
    static Control& at(std::string_view name) { return (*window)[name]; }
    // SendMessageW returns only after the click has been handled, so tests read the boxes straight
    // after Click without pumping.
    static void Click(std::string_view name) { SendMessageW(at(name).hwnd(), BM_CLICK, 0, 0); }
    static void Fill(const Text& first, const Text& second, const Text& result) {
        at(kBoxes[0]).setText(first);
        at(kBoxes[1]).setText(second);
        at(kBoxes[2]).setText(result);
    }
    static Window* window;
};
Window* CompareWindowTest::window = nullptr;

TEST_F(CompareWindowTest, FrameAndControlTable) {
    ExpectFixedCentredFrame(window->hwnd(), L"对比特征码", 380, 259);

    struct Row {
        const char* name;
        RECT place;  // left, top, width, height
        const char* caption;
    };
    const Row table[] = {
        {"透明标签_特征码_标签1", {6, 24, 48, 24}, "特征码1："},
        {"编辑框_特征码1", {56, 8, 296, 56}, ""},
        {"透明标签_特征码_标签2", {8, 96, 48, 24}, "特征码2："},
        {"编辑框_特征码2", {56, 72, 296, 56}, ""},
        {"透明标签_特征码_标签3", {16, 152, 40, 24}, "结果："},
        {"编辑框_结果", {56, 136, 296, 56}, ""},
        {"按钮_去空格", {43, 200, 72, 24}, "去空格"},
        {"按钮_22分开", {115, 200, 72, 24}, "22分开"},
        {"按钮_对比", {188, 200, 72, 24}, "对比"},
        {"按钮_清空", {259, 200, 72, 24}, "清空"},
    };
    for (const Row& row : table) {
        const RECT place = PlaceInParent(at(row.name).hwnd());
        EXPECT_EQ(place.left, row.place.left) << row.name;
        EXPECT_EQ(place.top, row.place.top) << row.name;
        // Each row stores the width and height in right and bottom, so the measured edges are
        // subtracted before comparing.
        EXPECT_EQ(place.right - place.left, row.place.right) << row.name;
        EXPECT_EQ(place.bottom - place.top, row.place.bottom) << row.name;
        // Captions are literals converted with Gbk before comparing; the edit boxes must start
        // empty.
        EXPECT_EQ(at(row.name).text(), Gbk(row.caption)) << row.name;
        EXPECT_TRUE(at(row.name).visible()) << row.name;
    }
    for (std::string_view box : kBoxes) {
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(at(box).hwnd(), WM_GETFONT, 0, 0)), sizeof font, &font);
        // A negative lfHeight gives the character height, here 14 logical units, without internal
        // leading.
        EXPECT_EQ(font.lfHeight, -14);
        EXPECT_TRUE(GetWindowLongW(at(box).hwnd(), GWL_STYLE) & ES_MULTILINE);
    }
}

TEST_F(CompareWindowTest, CompareMergesTheTwoSignatures) {
    struct Case {
        Text first;
        Text second;
        Text pattern;
    };
    const Case cases[] = {
        {"8B45FC", "8B45F8", "8B45F?"},
        {"8B 45 FC", "8B 45 F8", "8B 45 F?"},
        {"8B45", "8B", "8B??"},
        {"", "8B", ""},
    };
    for (const Case& c : cases) {
        // "old" in the result box shows that Compare overwrites it, even with an empty result.
        Fill(c.first, c.second, "old");
        Click("按钮_对比");
        EXPECT_EQ(at("编辑框_结果").text(), c.pattern) << c.first << " / " << c.second;
        EXPECT_EQ(at("编辑框_特征码1").text(), c.first);
    }
}

TEST_F(CompareWindowTest, SplitDecidesEachBoxOnItsOwn) {
    // The first box has no spaces and the second is already split; each box ends as "8B 45 xx",
    // and the empty result is left alone.
    Fill("8B45FC", "8B 45 F8", "");
    Click("按钮_22分开");
    EXPECT_EQ(at(kBoxes[0]).text(), "8B 45 FC");
    EXPECT_EQ(at(kBoxes[1]).text(), "8B 45 F8");
    EXPECT_EQ(at(kBoxes[2]).text(), "");
}

TEST_F(CompareWindowTest, RemoveSpacesTakesTheEndsToo) {
    // Spaces at both ends go as well, and a result box holding only spaces becomes empty.
    Fill(" 8B 45 ", "8B45", "  ");
    Click("按钮_去空格");
    EXPECT_EQ(at(kBoxes[0]).text(), "8B45");
    EXPECT_EQ(at(kBoxes[1]).text(), "8B45");
    EXPECT_EQ(at(kBoxes[2]).text(), "");
}

TEST_F(CompareWindowTest, ClearEmptiesAllThreeBoxes) {
    Fill("8B", "45", "8?");
    Click("按钮_清空");
    for (std::string_view box : kBoxes) EXPECT_EQ(at(box).text(), "");
}

TEST_F(CompareWindowTest, CtrlASelectsTheWholeBox) {
    for (std::string_view name : kBoxes) {
        Control& box = at(name);
        box.setText("8B 45");
        Focus(*window, box);
        box.setSelectionStart(2);
        // Ctrl+Shift+A must select nothing; the 60 ms pump gives the keys time to arrive before
        // the check that the selection is still empty.
        PressKeys({VK_CONTROL, VK_SHIFT, 'A'});
        PumpFor(60);
        EXPECT_EQ(box.selectionLength(), 0) << name;
        PressKeys({VK_CONTROL, 'A'});
        // Ctrl+A selects all five characters of "8B 45", and the next check shows no 'A' was
        // typed.
        EXPECT_TRUE(PumpUntil([&] { return box.selectionLength() == 5; })) << name;
        EXPECT_EQ(box.text(), "8B 45") << name;
    }
}

TEST_F(CompareWindowTest, OpeningAgainRestoresTheMinimisedWindowWithItsTexts) {
    Fill("8B45FC", "8B45F8", "8B45F?");
    ShowWindow(window->hwnd(), SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([] { return IsIconic(window->hwnd()) != FALSE; }));
    // Opening the window again returns the same Window, not a new one, and un-minimises it with
    // its texts kept.
    EXPECT_EQ(OpenWindow(CompareWindowTable()), window);
    EXPECT_TRUE(PumpUntil([] { return !IsIconic(window->hwnd()); }));
    EXPECT_EQ(at(kBoxes[0]).text(), "8B45FC");
    EXPECT_EQ(at(kBoxes[1]).text(), "8B45F8");
    EXPECT_EQ(at(kBoxes[2]).text(), "8B45F?");
}

}  // namespace
}  // namespace morvane::ui::testing
