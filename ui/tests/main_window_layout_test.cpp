// The main window as built: frame, control table, fonts, initial state.
#include <windows.h>
#include <commctrl.h>

#include "ui/tests/gui_support.h"
#include "ui/tests/main_window_fixture.h"
#include "ui/toolkit/dpi.h"

namespace morvane::ui::testing {
namespace {

using LayoutTest = MainWindowTest;

// Buffer of 64 wide characters; a longer class name would be cut short.
std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

// If the control has no font, WM_GETFONT yields a null handle, GetObjectW fails, and the zeroed
// LOGFONTW is returned.
LOGFONTW FontOf(HWND hwnd) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

TEST_F(LayoutTest, FrameIsFixedCentredAndTitled) {
    ExpectFixedCentredFrame(window->hwnd(), L"Morvane  by Ziltro", 516, 232);
}

// In each row, the right and bottom fields of place hold the width and height, not edges; they are
// compared with the differences of the measured rectangle. Only the scratch box is hidden, and
// only the pair option starts disabled.
TEST_F(LayoutTest, EveryControlStandsAtItsPlaceWithItsCaption) {
    struct Row {
        const char* name;
        const wchar_t* windowClass;
        RECT place;  // left, top, width, height
        const char* caption;
    };
    const Row table[] = {
        {"透明标签_原文", L"Static", {13, 2, 38, 32}, "原文："},
        {"编辑框1", L"MorvaneTextBox", {56, 6, 304, 48}, ""},
        {"透明标签_原文字符数量", L"Static", {16, 28, 24, 16}, "0"},
        {"透明标签_结果", L"Static", {13, 56, 38, 32}, "结果："},
        {"编辑框2", L"MorvaneTextBox", {56, 60, 304, 48}, ""},
        {"透明标签_结果字符数量", L"Static", {16, 80, 24, 16}, "0"},
        {"按钮_原文22分开", L"Button", {364, 5, 72, 24}, "原文22分开"},
        {"按钮_原文去空格", L"Button", {364, 28, 72, 24}, "原文去空格"},
        {"按钮_结果去空格", L"Button", {365, 61, 72, 24}, "结果去空格"},
        {"选择框_结果22分开", L"Button", {365, 87, 104, 24}, "结果22分开"},
        {"按钮_清空", L"Button", {448, 6, 32, 104}, "清空"},
        {"选择框_窗口置顶", L"Button", {488, 0, 16, 16}, ""},
        {"透明标签_窗口置顶", L"Static", {490, 16, 16, 69}, "窗口置顶"},
        {"按钮_文本到字节集", L"Button", {15, 122, 80, 24}, "文本到字节集"},
        {"按钮_字节集到文本", L"Button", {15, 146, 80, 24}, "字节集到文本"},
        {"单选框_文本到Ascii", L"Button", {112, 122, 96, 24}, "文本到Ascii"},
        {"单选框_Ascii到文本", L"Button", {112, 146, 96, 24}, "Ascii到文本"},
        {"单选框_文本到Unicode", L"Button", {197, 122, 104, 24}, "文本到Unicode"},
        {"单选框_Unicode到文本", L"Button", {197, 146, 104, 24}, "Unicode到文本"},
        {"单选框_Ascii到Unicode", L"Button", {300, 122, 120, 24}, "Ascii到Unicode"},
        {"单选框_Unicode到Ascii", L"Button", {300, 146, 120, 24}, "Unicode到Ascii"},
        {"按钮_打开计算器", L"Button", {419, 122, 80, 24}, "打开计算器"},
        {"按钮_对比特征码", L"Button", {419, 145, 80, 24}, "对比特征码"},
        {"编辑框_临时", L"MorvaneTextBox", {200, 48, 24, 20}, ""},
    };
    for (const Row& row : table) {
        Control& control = at(row.name);
        ASSERT_NE(control.hwnd(), nullptr) << row.name;
        EXPECT_EQ(ClassOf(control.hwnd()), row.windowClass) << row.name;
        // The rectangle is in the parent's client coordinates, which is what the table positions
        // are given in.
        const RECT place = PlaceInParent(control.hwnd());
        EXPECT_EQ(place.left, row.place.left) << row.name;
        EXPECT_EQ(place.top, row.place.top) << row.name;
        EXPECT_EQ(place.right - place.left, row.place.right) << row.name;
        EXPECT_EQ(place.bottom - place.top, row.place.bottom) << row.name;
        EXPECT_EQ(control.text(), Gbk(row.caption)) << row.name;
        const bool scratch = control.name() == "编辑框_临时";
        EXPECT_EQ(control.visible(), !scratch) << row.name;
        EXPECT_EQ(control.disabled(), control.name() == "选择框_结果22分开" ? 1 : 0) << row.name;
    }
}

TEST_F(LayoutTest, KindsAndEditSettings) {
    // BS_TYPEMASK isolates the button kind. The check boxes are plain BS_CHECKBOX, not the
    // automatic kind, and every mode radio starts unchecked.
    const auto buttonType = [](std::string_view name) { return GetWindowLongW(at(name).hwnd(), GWL_STYLE) & BS_TYPEMASK; };
    EXPECT_EQ(buttonType("按钮_清空"), BS_PUSHBUTTON);
    EXPECT_EQ(buttonType("选择框_结果22分开"), BS_CHECKBOX);
    EXPECT_EQ(buttonType("选择框_窗口置顶"), BS_CHECKBOX);
    for (std::string_view radio : kModeRadios) {
        EXPECT_EQ(buttonType(radio), BS_RADIOBUTTON);
        EXPECT_EQ(at(radio).checked(), 0);
    }
    for (const char* box : {"编辑框1", "编辑框2"}) {
        const LONG style = GetWindowLongW(at(box).hwnd(), GWL_STYLE);
        EXPECT_TRUE(style & ES_MULTILINE) << box;
        EXPECT_TRUE(style & ES_WANTRETURN) << box;
        // The text boxes have no scroll bars, and without ES_NOHIDESEL a selection is hidden while
        // the box lacks focus.
        EXPECT_FALSE(style & (WS_VSCROLL | WS_HSCROLL)) << box;
        EXPECT_FALSE(style & ES_NOHIDESEL) << box;
        EXPECT_TRUE(GetWindowLongW(at(box).hwnd(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) << box;
    }
    EXPECT_FALSE(GetWindowLongW(at("编辑框_临时").hwnd(), GWL_STYLE) & ES_MULTILINE);
    // No length limit on any box. The limit is a 32-bit count: system edit
    // controls answer 0xFFFFFFFF for "no limit", which a 32-bit LRESULT holds as -1.
    for (const char* box : {"编辑框1", "编辑框2", "编辑框_临时"}) {
        EXPECT_GE(static_cast<DWORD>(SendMessageW(at(box).hwnd(), EM_GETLIMITTEXT, 0, 0)), 0x7FFFFFFEu) << box;
    }
}

// 'A' is pressed without Shift and types a lowercase a. ES_WANTRETURN makes Enter insert "\r\n" in
// the box instead of going to the dialog, giving "a\r\nb".
TEST_F(LayoutTest, EnterBreaksTheLineInBothBoxes) {
    for (const char* box : {"编辑框1", "编辑框2"}) {
        at(box).setText("");
        Focus(*window, at(box));
        PressKeys({'A'});
        PressKeys({VK_RETURN});
        PressKeys({'B'});
        EXPECT_TRUE(PumpUntil([&] { return at(box).text() == "a\r\nb"; })) << box << ": " << at(box).text();
    }
}

// Negative heights are GDI character heights in pixels. Rows not in the table use the dialog font,
// compared by height at 96 DPI.
TEST_F(LayoutTest, FontsFollowTheTable) {
    struct Row {
        const char* name;
        int height;
        int weight;
    };
    const Row table[] = {
        {"透明标签_原文", -14, FW_BOLD},       {"透明标签_结果", -14, FW_BOLD},
        {"透明标签_原文字符数量", -12, FW_BOLD}, {"透明标签_结果字符数量", -12, FW_BOLD},
        {"透明标签_窗口置顶", -12, FW_NORMAL},  {"编辑框1", -15, FW_NORMAL},
        {"编辑框2", -15, FW_NORMAL},
    };
    for (const Row& row : table) {
        const LOGFONTW font = FontOf(at(row.name).hwnd());
        EXPECT_EQ(font.lfHeight, row.height) << row.name;
        EXPECT_EQ(font.lfWeight, row.weight) << row.name;
        EXPECT_STREQ(font.lfFaceName, L"微软雅黑") << row.name;
    }
    const LONG dialogHeight = DialogFontForDpi(96).lfHeight;
    for (const char* name : {"按钮_清空", "选择框_结果22分开", "单选框_文本到Ascii", "状态条"}) {
        EXPECT_EQ(FontOf(at(name).hwnd()).lfHeight, dialogHeight) << name;
    }
}

TEST_F(LayoutTest, StatusBarHasTwoPartsWithTheirInitialTexts) {
    Control& bar = at("状态条");
    EXPECT_EQ(bar.partText(0), Gbk("在你定位前有0个字符，去空格后定位前有0个字符"));
    EXPECT_EQ(bar.partText(1), Gbk("选中了0个字符"));
    int edges[3] = {};
    // With room for three edges the bar reports 2 parts. The last edge, -1, means the second part
    // runs to the right border.
    ASSERT_EQ(SendMessageW(bar.hwnd(), SB_GETPARTS, 3, reinterpret_cast<LPARAM>(edges)), 2);
    EXPECT_EQ(edges[0], 400);
    EXPECT_EQ(edges[1], -1);
    RECT client;
    GetClientRect(window->hwnd(), &client);
    const RECT place = PlaceInParent(bar.hwnd());
    EXPECT_EQ(place.bottom, client.bottom);
    // The bar is 20 px tall at 96 DPI and spans the full width of the client area, flush with its
    // bottom.
    EXPECT_EQ(place.bottom - place.top, 20);
    EXPECT_EQ(place.left, 0);
    EXPECT_EQ(place.right, client.right);
}

TEST_F(LayoutTest, CreatedHandlerStartsTheHalfSecondTimer) {
    // The timer created at start-up has a period of 500 ms.
    EXPECT_EQ(at("时钟_是否22分开").period(), 500);
}

// How a text stands in a box: its lines, the height of a line and the right
// edge of its last character.
struct BoxLayout {
    // Line count as EM_GETLINECOUNT reports it.
    LRESULT lines;
    // Vertical distance from the first character to the end of the text; with two lines this is
    // one line's height.
    int lineHeight;
    // Horizontal position just past the last character, taken from EM_POSFROMCHAR at index length.
    int lastRight;
    int clientWidth;
};

// EM_POSFROMCHAR packs x and y into the low and high words. The short casts keep negative
// coordinates signed.
BoxLayout LayoutOf(HWND box) {
    const auto y = [&](WPARAM index) { return static_cast<short>(HIWORD(SendMessageW(box, EM_POSFROMCHAR, index, 0))); };
    const auto x = [&](WPARAM index) { return static_cast<short>(LOWORD(SendMessageW(box, EM_POSFROMCHAR, index, 0))); };
    const auto length = static_cast<WPARAM>(SendMessageW(box, WM_GETTEXTLENGTH, 0, 0));
    RECT client;
    GetClientRect(box, &client);
    return {SendMessageW(box, EM_GETLINECOUNT, 0, 0), y(length) - y(0) == 0 ? 0 : (y(length) - y(0)),
            x(length), client.right};
}

// WM_DPICHANGED is sent straight to the window. The font height follows MulDiv rounding: 15 at 144
// DPI is -23, at 192 DPI -30. The text end may drift by 5% plus 3 px, yet must stay inside the
// client width, so no extra wrap appears. Returning to 96 must restore the exact end position.
TEST_F(LayoutTest, TextBoxesWrapAlikeAtEveryScale) {
    source().setText(Gbk("The quick brown fox jumps over the lazy dog, 0123456789 中文字符测试 again"));
    const BoxLayout at96 = LayoutOf(source().hwnd());
    ASSERT_EQ(at96.lines, 2);
    for (const UINT dpi : {144u, 192u}) {
        SendMessageW(window->hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), 0);
        const BoxLayout scaled = LayoutOf(source().hwnd());
        EXPECT_EQ(FontOf(source().hwnd()).lfHeight, -MulDiv(15, static_cast<int>(dpi), 96)) << dpi;
        EXPECT_EQ(scaled.lines, at96.lines) << dpi;
        // Lines and the text's end grow with the scale, within what whole-pixel
        // glyph widths add up to (a few percent).
        const int right = MulDiv(at96.lastRight, static_cast<int>(dpi), 96);
        EXPECT_NEAR(scaled.lineHeight, MulDiv(at96.lineHeight, static_cast<int>(dpi), 96), 3) << dpi;
        EXPECT_NEAR(scaled.lastRight, right, right / 20 + 3) << dpi;
        EXPECT_LT(scaled.lastRight, scaled.clientWidth) << dpi;
    }
    SendMessageW(window->hwnd(), WM_DPICHANGED, MAKEWPARAM(96, 96), 0);
    EXPECT_EQ(LayoutOf(source().hwnd()).lastRight, at96.lastRight);
}

TEST_F(LayoutTest, LaysOutTheSameAtOneHundredFiftyPercent) {
    SendMessageW(window->hwnd(), WM_DPICHANGED, MAKEWPARAM(144, 144), 0);
    const RECT clear = PlaceInParent(at("按钮_清空").hwnd());
    // Every length scales by 1.5: left 448 becomes 672, height 104 becomes 156, the part edge 400
    // becomes 600 and the bar height 20 becomes 30.
    EXPECT_EQ(clear.left, 672);
    EXPECT_EQ(clear.bottom - clear.top, 156);
    EXPECT_EQ(FontOf(source().hwnd()).lfHeight, -23);
    int edges[2] = {};
    SendMessageW(at("状态条").hwnd(), SB_GETPARTS, 2, reinterpret_cast<LPARAM>(edges));
    EXPECT_EQ(edges[0], 600);
    RECT client;
    GetClientRect(window->hwnd(), &client);
    EXPECT_EQ(PlaceInParent(at("状态条").hwnd()).bottom, client.bottom);
    EXPECT_EQ(PlaceInParent(at("状态条").hwnd()).bottom - PlaceInParent(at("状态条").hwnd()).top, 30);
    // Everything still fits: the frame grew with the DPI.
    EXPECT_GE(client.right, PlaceInParent(at("透明标签_窗口置顶").hwnd()).right);
    // The status bar starts below the lowest radio, so they do not overlap after scaling.
    EXPECT_GE(PlaceInParent(at("状态条").hwnd()).top, PlaceInParent(at("单选框_Unicode到Ascii").hwnd()).bottom);
    SendMessageW(window->hwnd(), WM_DPICHANGED, MAKEWPARAM(96, 96), 0);
    // Going back to 96 DPI restores the original position exactly, not a rounded one.
    EXPECT_EQ(PlaceInParent(at("按钮_清空").hwnd()).left, 448);
}

}  // namespace
}  // namespace morvane::ui::testing
